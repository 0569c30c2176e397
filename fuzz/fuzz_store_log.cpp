// Plays back arbitrary logs over a small sound file. The input is the body
// of one commit record after its counts (its first eight bytes: the number
// of files and of regions); the fuzzer gives it a sound log header and a
// record head and tail that agree (salt, length, checksum), so the parsing
// behind the checksum is what gets exercised. The whole input is also
// parsed as a log of its own. Recovery must never crash, write outside the
// directory or create a file, and a log it refuses changes nothing; the
// files then open or report their damage.
#include <cstring>
#include <filesystem>

#include "fuzz_store_common.h"
#include "store/bytes.h"
#include "store/log_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace knjiga;
    std::vector<LogRecord> records;
    parse_log(data, size, records);
    if (size < 8) return 0;
    const std::string dir = fuzz::fuzz_dir();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        Isam isam(dir);
        FileDef d = fuzz::fuzz_def(1);
        if (isam.isam_create_files(d) != 0) __builtin_trap();
        std::vector<std::uint8_t> r(d.reclen, 'A');
        isam.isam_add(d.file_no, r);
    }
    const std::uint64_t salt = 0x5EED;
    std::vector<std::uint8_t> log(kLogHeaderSize + kRecordHeadSize);
    write_log_header(log.data(), salt);
    RecordBuilder head;
    head.start(salt);
    std::memcpy(log.data() + kLogHeaderSize, head.bytes().data(), kRecordHeadSize);
    log.insert(log.end(), data + 8, data + size);
    std::uint8_t* h = log.data() + kLogHeaderSize;
    put32(h + kRecordBodyLenAt, static_cast<std::uint32_t>(size - 8));
    std::memcpy(h + kRecordFilesAt, data, 4);
    std::memcpy(h + kRecordRegionsAt, data + 4, 4);
    const std::size_t end = log.size();
    const std::uint64_t sum = log_checksum(h, end - kLogHeaderSize);
    log.resize(end + kRecordTailSize);
    put32(log.data() + end, static_cast<std::uint32_t>(sum));
    put32(log.data() + end + 4, static_cast<std::uint32_t>(sum >> 32));
    if (!fuzz::put_file(dir + "/" + kLogName, log.data(), log.size())) return 0;

    auto bytes_of = [&dir](const char* name) {
        std::vector<char> b;
        if (FILE* in = std::fopen((dir + "/" + name).c_str(), "rb")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) b.insert(b.end(), buf, buf + n);
            std::fclose(in);
        }
        return b;
    };
    const std::vector<char> dat = bytes_of("f.dat"), idx = bytes_of("f.idx");
    Isam isam(dir);
    bool dropped = false;
    const int rc = isam.isam_recover(&dropped);
    if (rc != 0 && rc != 5 && rc != kIsamBadLog) __builtin_trap();
    // A refused log changed nothing.
    if (rc == kIsamBadLog && (bytes_of("f.dat") != dat || bytes_of("f.idx") != idx)) __builtin_trap();
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n != "f.dat" && n != "f.idx" && n != kLogName) __builtin_trap();
    }
    if (rc == 0 && std::filesystem::exists(dir + "/" + kLogName)) __builtin_trap();
    if (rc == kIsamBadLog) return 0;
    FileDef d = fuzz::fuzz_def(1);
    if (isam.isam_open_files(d) == 0) {
        long mismatch = 0;
        fuzz::read_all(isam, d, &mismatch);
        if (mismatch != 0) __builtin_trap();
    }
    return 0;
}
