// Plays back arbitrary journals over a small sound file: the input is the
// journal's body after its first four bytes (the number of regions), and
// the fuzzer gives it a correct trailer, so the parsing behind the checksum
// is what gets exercised. Recovery must never crash, write outside the
// directory or create a file; a journal it refuses (17) leaves the files
// as they were; the files then open or report their damage.
#include <cstring>
#include <filesystem>

#include "fuzz_store_common.h"
#include "store/bytes.h"
#include "store/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace knjiga;
    if (size < 4) return 0;
    const std::string dir = fuzz::fuzz_dir();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        Isam isam(dir);
        FileDef d = fuzz::fuzz_def(1);
        if (isam.isam_create_files(d) != 0) __builtin_trap();
        std::vector<std::uint8_t> r(d.reclen, 'A');
        isam.isam_add(d.file_no, r.data());
    }
    std::vector<std::uint8_t> j(data + 4, data + size);
    const std::size_t at = j.size();
    j.resize(at + kJournalTrailer);
    std::memcpy(j.data() + at, "JEND", 4);
    std::memcpy(j.data() + at + 4, data, 4);
    put32(j.data() + at + 8, static_cast<std::uint32_t>(j.size()));
    put32(j.data() + at + 12, 0);
    const std::uint64_t sum = journal_checksum(j.data(), j.size() - 8);
    put32(j.data() + at + 16, static_cast<std::uint32_t>(sum));
    put32(j.data() + at + 20, static_cast<std::uint32_t>(sum >> 32));
    FILE* f = std::fopen((dir + "/" + kJournalName).c_str(), "wb");
    if (!f) return 0;
    std::fwrite(j.data(), 1, j.size(), f);
    std::fclose(f);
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
    bool undone = false;
    const int rc = isam.isam_recover(&undone);
    if (rc != 0 && rc != 5 && rc != kIsamBadJournal) __builtin_trap();
    if (rc == kIsamBadJournal && (bytes_of("f.dat") != dat || bytes_of("f.idx") != idx)) __builtin_trap();
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n != "f.dat" && n != "f.idx" && n != kJournalName) __builtin_trap();
    }
    if (rc == 0 && std::filesystem::exists(dir + "/" + kJournalName)) __builtin_trap();
    FileDef d = fuzz::fuzz_def(1);
    if (isam.isam_open_files(d) == 0) {
        long mismatch = 0;
        fuzz::read_all(isam, d, &mismatch);
        if (mismatch != 0) __builtin_trap();
    }
    return 0;
}
