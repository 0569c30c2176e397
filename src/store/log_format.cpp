/*
 * Turns commit records into bytes and back. RecordBuilder lays one record out in a growing buffer,
 * while parse_log takes the salt from the header and hands it to parse_log_record for each record
 * until one does not count. Both directions share the offsets and log_checksum, so a change on one
 * side needs its match on the other. Parsed regions point into the caller's buffer, which must
 * outlive the records.
 */
#include "store/log_format.h"

#include <cstring>

#include "store/bytes.h"

namespace knjiga {

namespace {

void put64(std::uint8_t* p, std::uint64_t v) {
    put32(p, static_cast<std::uint32_t>(v));
    put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
// The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
std::uint64_t get64(const std::uint8_t* p) {
    return get32(p) | (static_cast<std::uint64_t>(get32(p + 4)) << 32);
}

// `ext` must be four characters long. The name needs at least one more, so "a.dat" passes and
// ".dat" does not.
bool ends_with(const std::string& s, const char* ext) {
    return s.size() > 4 && s.compare(s.size() - 4, 4, ext) == 0;
}

}  // namespace

// A 64-bit checksum taken 8 bytes at a time (multiply and fold), then
// byte by byte for the tail.
std::uint64_t log_checksum(const std::uint8_t* p, std::size_t n) {
    // The length goes into the starting value, so inputs that differ only in trailing zero bytes
    // do not start alike.
    std::uint64_t h = 1469598103934665603ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        // Copied rather than cast, since p + i need not be aligned for a 64-bit load.
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

bool log_name_allowed(const std::string& n) {
    if (n.empty() || n.size() > kMaxLogName || n[0] == '.') return false;
    // A slash would lead out of the directory. A zero byte would end the name early for calls that
    // take C strings, so the file opened would not be the one whose extension is checked below.
    if (n.find('/') != std::string::npos || n.find('\0') != std::string::npos) return false;
    return ends_with(n, ".dat") || ends_with(n, ".idx");
}

std::uint32_t log_min_size(const std::string& name) {
    return ends_with(name, ".idx") ? kMinIndexSize : kMinDataSize;
}

void write_log_header(std::uint8_t* p, std::uint64_t salt) {
    std::memset(p, 0, kLogHeaderSize);
    std::memcpy(p, kLogMagic, kLogMagicSize);
    put32(p + kLogVersionAt, kLogVersion);
    put64(p + kLogSaltAt, salt);
    // Must come last: the sum covers the 24 bytes before it, the zeroed gap after the version
    // included.
    put64(p + kLogHeaderSumAt, log_checksum(p, kLogHeaderSumAt));
}

bool parse_log_header(const std::uint8_t* p, std::size_t n, std::uint64_t* salt) {
    if (n < kLogHeaderSize || std::memcmp(p, kLogMagic, kLogMagicSize) != 0) return false;
    if (get32(p + kLogVersionAt) != kLogVersion) return false;
    if (get64(p + kLogHeaderSumAt) != log_checksum(p, kLogHeaderSumAt)) return false;
    *salt = get64(p + kLogSaltAt);
    return true;
}

RecordStatus parse_log_record(const std::uint8_t* p, std::size_t n, std::uint64_t salt,
                              LogRecord& out, std::size_t* used) {
    out.files.clear();
    out.regions.clear();
    if (n < kRecordHeadSize || std::memcmp(p, kRecordMagic, kRecordMagicSize) != 0 ||
        get64(p + kRecordSaltAt) != salt) {
        return RecordStatus::kEnd;
    }
    const std::size_t body = get32(p + kRecordBodyLenAt);
    // Written as subtractions so that a huge length cannot overflow. With n = 100, 76 bytes follow
    // the head: a body of 68 leaves exactly the 8 of the checksum, one of 70 leaves 6 and is torn.
    if (body > n - kRecordHeadSize || n - kRecordHeadSize - body < kRecordTailSize) {
        return RecordStatus::kTorn;
    }
    const std::size_t end = kRecordHeadSize + body;
    if (get64(p + end) != log_checksum(p, end)) return RecordStatus::kTorn;
    *used = end + kRecordTailSize;

    const std::uint32_t nfiles = get32(p + kRecordFilesAt);
    const std::uint32_t nregions = get32(p + kRecordRegionsAt);
    std::size_t at = kRecordHeadSize;
    for (std::uint32_t i = 0; i < nfiles; ++i) {
        if (end - at < kFileNameLenSize) return RecordStatus::kBad;
        const std::size_t len = get16(p + at);
        if (end - at - kFileNameLenSize < len + kFileSizeSize) return RecordStatus::kBad;
        LogFile f;
        f.name.assign(reinterpret_cast<const char*>(p + at + kFileNameLenSize), len);
        f.size = get32(p + at + kFileNameLenSize + len);
        // The name is checked before the size, because the smallest size depends on the extension.
        if (!log_name_allowed(f.name)) return RecordStatus::kBad;
        if (f.size < log_min_size(f.name) || f.size > kMaxFileSize) return RecordStatus::kBad;
        out.files.push_back(std::move(f));
        at += kFileNameLenSize + len + kFileSizeSize;
    }
    for (std::uint32_t i = 0; i < nregions; ++i) {
        if (end - at < kRegionHeadSize) return RecordStatus::kBad;
        LogRegion r;
        r.file = get32(p + at);
        r.at = get32(p + at + 4);
        r.len = get32(p + at + 8);
        if (r.file >= nfiles || r.len > end - at - kRegionHeadSize) return RecordStatus::kBad;
        // Added in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass. The file
        // index was checked just above.
        if (static_cast<std::uint64_t>(r.at) + r.len > out.files[r.file].size) return RecordStatus::kBad;
        r.bytes = p + at + kRegionHeadSize;
        out.regions.push_back(r);
        at += kRegionHeadSize + r.len;
    }
    // Body bytes that the two counts do not account for make the record bad as well.
    return at == end ? RecordStatus::kWhole : RecordStatus::kBad;
}

RecordStatus parse_log(const std::uint8_t* p, std::size_t n, std::vector<LogRecord>& records) {
    records.clear();
    std::uint64_t salt = 0;
    if (!parse_log_header(p, n, &salt)) return RecordStatus::kEnd;
    std::size_t at = kLogHeaderSize;
    for (;;) {
        LogRecord r;
        std::size_t used = 0;
        // n - at cannot wrap: the header needs 32 bytes and `used` stays within what was left. At
        // the very end 0 bytes remain, which gives kEnd.
        const RecordStatus s = parse_log_record(p + at, n - at, salt, r, &used);
        if (s == RecordStatus::kEnd) return RecordStatus::kWhole;
        if (s != RecordStatus::kWhole) return s;
        records.push_back(std::move(r));
        at += used;
    }
}

void RecordBuilder::start(std::uint64_t salt, std::size_t reserve) {
    buf_.reserve(kRecordHeadSize + reserve + kRecordTailSize);
    buf_.assign(kRecordHeadSize, 0);
    std::memcpy(buf_.data(), kRecordMagic, kRecordMagicSize);
    put64(buf_.data() + kRecordSaltAt, salt);
    files_ = regions_ = 0;
}

// Call it between start and finish; the checksum covers the salt, so a later change would make the
// record fail.
void RecordBuilder::set_salt(std::uint64_t salt) { put64(buf_.data() + kRecordSaltAt, salt); }

// All files go in before the first region, since the parser reads the file entries first. The
// length is stored in 16 bits, and the parser refuses names over 64.
int RecordBuilder::add_file(const std::string& name, std::uint32_t size) {
    const std::size_t at = buf_.size();
    buf_.resize(at + kFileNameLenSize + name.size() + kFileSizeSize);
    put16(buf_.data() + at, static_cast<std::uint32_t>(name.size()));
    std::memcpy(buf_.data() + at + kFileNameLenSize, name.data(), name.size());
    put32(buf_.data() + at + kFileNameLenSize + name.size(), size);
    return static_cast<int>(files_++);
}

void RecordBuilder::add_region(int file, std::uint32_t at, const std::uint8_t* bytes,
                               std::uint32_t len) {
    const std::size_t pos = buf_.size();
    buf_.resize(pos + kRegionHeadSize + len);
    put32(buf_.data() + pos, static_cast<std::uint32_t>(file));
    put32(buf_.data() + pos + 4, at);
    put32(buf_.data() + pos + 8, len);
    std::memcpy(buf_.data() + pos + kRegionHeadSize, bytes, len);
    ++regions_;
}

// Call once per start. A file "a.dat" (2 + 5 + 4) and a region of 10 bytes (12 + 10) give a body
// of 33, so the checksum goes at 57 and the record is 65 bytes long.
void RecordBuilder::finish() {
    put32(buf_.data() + kRecordBodyLenAt, static_cast<std::uint32_t>(buf_.size() - kRecordHeadSize));
    put32(buf_.data() + kRecordFilesAt, files_);
    put32(buf_.data() + kRecordRegionsAt, regions_);
    const std::size_t end = buf_.size();
    buf_.resize(end + kRecordTailSize);
    put64(buf_.data() + end, log_checksum(buf_.data(), end));
}

void RecordBuilder::release_memory() {
    // Swapping with an empty vector really frees the memory, which clear() would not. It also
    // drops the record, so start must come before the next use; smaller buffers stay for reuse.
    if (buf_.capacity() > (std::size_t{1} << 20)) std::vector<std::uint8_t>().swap(buf_);
}

}  // namespace knjiga
