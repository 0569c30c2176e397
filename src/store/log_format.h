#pragma once
// The write-ahead log "knjiga.wal": its layout, one table shared by the
// writer (store/wal.cpp) and the parser below. Little-endian throughout;
// no offset is spelled anywhere else.
//
// Header, at offset 0:
//   kLogMagic, u32 kLogVersion, u32 0, u64 salt (new at every reset),
//   u64 checksum of the bytes before it.
// Commit records follow one after another from kLogHeaderSize:
//   head: kRecordMagic, u32 body length, u64 the header's salt,
//         u32 number of files, u32 number of regions;
//   body: per file: u16 name length, the name ("sklad.dat"), u32 the
//         file's size after the commit;
//         per region: u32 file index, u32 position, u32 length, the bytes
//         the commit left there;
//   tail: u64 checksum of the head and the body.
// A record counts when it is whole: its magic, the header's salt, a body
// inside the log and a checksum that agrees. The first one that is not ends
// the log. Bytes of an earlier use of the file (another salt) are no
// records; a record of this salt that fails is a torn tail (a crash while
// it was written, before its commit returned) and is dropped.
//
// A whole record is outside input all the same (a crafted log): names are
// plain file names ending in ".dat" or ".idx", each file's size is at least
// its header (kMinDataSize, kMinIndexSize) and every region lies inside it;
// a record that breaks one of these is refused (kBad).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace knjiga {

inline constexpr const char* kLogName = "knjiga.wal";

inline constexpr char kLogMagic[8] = {'K', 'N', 'J', 'I', 'G', 'A', '-', 'W'};
inline constexpr std::uint32_t kLogVersion = 1;
inline constexpr std::size_t kLogMagicSize = 8;
inline constexpr std::size_t kLogVersionAt = 8;
inline constexpr std::size_t kLogSaltAt = 16;
inline constexpr std::size_t kLogHeaderSumAt = 24;
inline constexpr std::size_t kLogHeaderSize = 32;

inline constexpr char kRecordMagic[4] = {'K', 'W', 'R', 'C'};
inline constexpr std::size_t kRecordMagicSize = 4;
inline constexpr std::size_t kRecordBodyLenAt = 4;
inline constexpr std::size_t kRecordSaltAt = 8;
inline constexpr std::size_t kRecordFilesAt = 16;
inline constexpr std::size_t kRecordRegionsAt = 20;
inline constexpr std::size_t kRecordHeadSize = 24;
inline constexpr std::size_t kRecordTailSize = 8;

inline constexpr std::size_t kFileNameLenSize = 2;
inline constexpr std::size_t kFileSizeSize = 4;
inline constexpr std::size_t kRegionHeadSize = 12;  // file index, position, length
inline constexpr std::size_t kMaxLogName = 64;

inline constexpr std::uint32_t kMinDataSize = 128;   // a data file's header area, at least
inline constexpr std::uint32_t kMinIndexSize = 2048;  // an index file's header node
inline constexpr std::uint32_t kMaxFileSize = 0x7FFFFFFFu;

struct LogFile {
    std::string name;
    std::uint32_t size = 0;
};
struct LogRegion {
    std::uint32_t file = 0, at = 0, len = 0;
    const std::uint8_t* bytes = nullptr;  // into the parsed buffer
};
struct LogRecord {
    std::vector<LogFile> files;
    std::vector<LogRegion> regions;
};

std::uint64_t log_checksum(const std::uint8_t* p, std::size_t n);
// True for a plain ".dat" or ".idx" name a record may write.
bool log_name_allowed(const std::string& name);
// The smallest size a record may give that file (its header).
std::uint32_t log_min_size(const std::string& name);

void write_log_header(std::uint8_t* p, std::uint64_t salt);
// True (and *salt) when the n bytes at p begin with a sound header.
bool parse_log_header(const std::uint8_t* p, std::size_t n, std::uint64_t* salt);

enum class RecordStatus { kWhole, kEnd, kTorn, kBad };
// The record at p, of the n bytes left in the log. kWhole fills `out`
// (regions point into p) and *used; kEnd: no record of this salt starts
// here; kTorn: one starts but is cut short or fails its checksum; kBad: a
// whole record that breaks the rules above.
RecordStatus parse_log_record(const std::uint8_t* p, std::size_t n, std::uint64_t salt,
                              LogRecord& out, std::size_t* used);

// Every record of a log: kWhole when it ends cleanly, kTorn when a torn
// tail was dropped, kBad when a record is refused (`records` is then
// incomplete), kEnd when the header is not sound (no record counts).
RecordStatus parse_log(const std::uint8_t* p, std::size_t n, std::vector<LogRecord>& records);

// Builds one record: start, the files, their regions, then finish.
class RecordBuilder {
public:
    // `reserve`: the bytes the record will about hold (memory taken at once).
    void start(std::uint64_t salt, std::size_t reserve = 0);
    void set_salt(std::uint64_t salt);
    int add_file(const std::string& name, std::uint32_t size);  // its index
    void add_region(int file, std::uint32_t at, const std::uint8_t* bytes, std::uint32_t len);
    // Writes the counts and the checksum; the record is bytes().
    void finish();
    const std::vector<std::uint8_t>& bytes() const { return buf_; }
    void release_memory();  // after a large record

private:
    std::vector<std::uint8_t> buf_;
    std::uint32_t files_ = 0, regions_ = 0;
};

}  // namespace knjiga
