#include "export/csv_export.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <vector>

#include "text/cp437.h"
#include "text/croatian.h"
#include "store/bytes.h"
#include "store/data_file.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/pg_copy.h"
#include "store/pg_store.h"

namespace knjiga {

namespace {

constexpr const char* kDefaultOutDir = "csv";
// The buffer is written out once it reaches this size. write_csv reserves 4096 bytes more, room
// for the line that crosses the limit; a longer line only makes the string grow.
constexpr std::size_t kFlushBytes = 1 << 20;

// An empty directory and "." give the bare name, so messages show no "./". "csv" and "a.csv" give
// "csv/a.csv", and a directory that ends in "/" gets no second one.
std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir == ".") return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// UTF-8 of a byte of a data text.
void append_text_byte(std::string& out, unsigned char b) {
    // Printable ASCII asks the Croatian table first, because the 7-bit variant puts its letters on
    // ASCII codes; a zero answer means the byte stands for itself.
    if (b >= 0x20 && b < 0x7F) {
        if (const char32_t letter = croatian_letter(b))
            append_utf8(out, letter);
        else
            out.push_back(static_cast<char>(b));
        return;
    }
    append_utf8(out, cp437_glyph(b));
}

// The text ends at the first NUL, or at the field's full size when the text fills it and has no
// terminator. The result is a view into the record, valid only while the file stays mapped.
std::string_view stored_text(const unsigned char* p, std::size_t size) {
    const void* nul = std::memchr(p, 0, size);
    const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - p) : size;
    return {reinterpret_cast<const char*>(p), n};
}

// A text field as CSV: in double quotes (its quotes doubled) when it holds
// a comma or a quote. Control bytes become the PC's symbols, so a stored
// line break never breaks the CSV line.
void append_text(std::string& out, std::string_view bytes) {
    // The raw bytes decide, before any conversion. The text 5" cijev has a quote, so it becomes
    // "5"" cijev".
    const bool quote = bytes.find_first_of(",\"") != std::string_view::npos;
    if (quote) out.push_back('"');
    for (char c : bytes) {
        if (c == '"') out.push_back('"');
        append_text_byte(out, static_cast<unsigned char>(c));
    }
    if (quote) out.push_back('"');
}

void append_double(std::string& out, double v) {
    // NaN and infinities add nothing; the comma csv_record has already written keeps the column in
    // place.
    if (!std::isfinite(v)) return;
    if (v == 0) v = 0;  // no "-0"
    // Fixed notation needs 309 digits for the largest double and fewer than 340 characters for the
    // tiniest, so the buffer holds any value. No precision is given, which makes to_chars choose
    // the shortest digits that read back the same.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec == std::errc()) out.append(buf, r.ptr);
}

template <class Int>
void append_int(std::string& out, Int v) {
    // A 64-bit integer takes at most 20 characters, so the conversion cannot run out of room and
    // its error code is not looked at.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The casts bring back the sign: 0xFFFF read by get_s16 is -1.
std::int32_t get_s32(const unsigned char* p) { return static_cast<std::int32_t>(get32(p)); }
std::int16_t get_s16(const unsigned char* p) { return static_cast<std::int16_t>(get16(p)); }

// An open data file, read-only, under a shared lock.
struct LockedFile {
    // -1 marks a data file that is missing. Closing the descriptor also gives up its lock. Do not
    // copy this type or resize a vector of it: the copy would close the same descriptor a second
    // time.
    int fd = -1;
    ~LockedFile() {
        if (fd >= 0) ::close(fd);
    }
};

// Writes the CSV of one data file's bytes to path (through a temporary
// file renamed at the end, so a failed export leaves no half file).
bool write_csv(const RecordDesc& desc, const unsigned char* data, std::size_t size, const std::string& path,
               long* records, std::string* error) {
    const std::uint16_t reclen = desc.length;
    const std::uint32_t hsize = data_header_size(reclen);
    // The header holds at offset 28 the position of the last byte in use, so 999 gives an end of
    // 1000. It can only shorten the range; a value past the file's size is ignored, which keeps
    // the loop below inside the mapping.
    std::size_t end = size;
    if (size >= 64) {
        const std::size_t last_used = get32(data + 28);
        if (last_used + 1 < end) end = last_used + 1;
    }
    std::string tmp = path + ".XXXXXX";
    // mkostemp replaces the X's in tmp with a unique ending. The temporary file lies in the same
    // directory as path because rename cannot move a file to another file system.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = std::string("cannot create ") + path + ": " + std::strerror(errno);
        return false;
    }
    // As any file the user makes: the mode the umask leaves of 0666.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // mkostemp creates the file as 0600, so the mode is set here: a umask of 022 gives 0644. The
    // umask can be read only by setting it, hence the two calls above.
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
    std::string buf = csv_header(desc);
    buf.reserve(kFlushBytes + 4096);
    // A short write goes on from where it stopped and an interrupted one is repeated. Any other
    // failure clears ok; later calls then write nothing but still empty the buffer, so it does not
    // grow while the loop runs on.
    auto flush = [&] {
        std::size_t done = 0;
        while (ok && done < buf.size()) {
            const ssize_t w = ::write(fd, buf.data() + done, buf.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += static_cast<std::size_t>(w);
        }
        buf.clear();
    };
    long n = 0;
    // Only whole records count. With a header of 512 bytes, records of 200 and an end of 1000,
    // those at 512 and 712 are read and the last 88 bytes are left out.
    for (std::size_t pos = hsize; pos + reclen <= end; pos += reclen) {
        if (data[pos] == kFreeMark) continue;  // a deleted record
        csv_record(desc, data + pos, buf);
        ++n;
        if (buf.size() >= kFlushBytes) flush();
    }
    flush();
    // The data is forced to disk before the rename, so the final name does not appear ahead of its
    // contents. The result of close counts too, as a write error may show up only there.
    if (::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    // The rename replaces an earlier CSV of this name in one step. After a failure up to here that
    // earlier file is still as it was.
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        *error = std::string("cannot write ") + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    *records = n;
    return true;
}

}  // namespace

// Exactly six digits are wanted, with no blanks. "290200" gives 2000-02-29, while "290201" is
// refused because 2001 has no 29 February. On false, out is left unchanged.
bool iso_date(std::string_view d, std::string& out) {
    if (d.size() != 6) return false;
    for (char c : d)
        if (c < '0' || c > '9') return false;
    const int day = (d[0] - '0') * 10 + (d[1] - '0');
    const int month = (d[2] - '0') * 10 + (d[3] - '0');
    const int yy = (d[4] - '0') * 10 + (d[5] - '0');
    const int year = yy >= 80 ? 1900 + yy : 2000 + yy;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
    // Day and month digits are copied as they stand and only the year is computed: "050399"
    // becomes "1999-03-05".
    char buf[11] = {static_cast<char>('0' + year / 1000), static_cast<char>('0' + year / 100 % 10),
                    static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10), '-',
                    d[2], d[3], '-', d[0], d[1], '\0'};
    out.assign(buf, 10);
    return true;
}

std::string csv_header(const RecordDesc& desc) {
    std::string out;
    bool first = true;
    for (std::size_t i = 0; i < desc.field_count; ++i) {
        const FieldDesc& f = desc.fields[i];
        if (f.type == FieldType::Unused) continue;
        // A single field keeps its plain name and an array field counts from 1. A field with
        // occurs 0 gets no column here and no value in csv_record.
        for (int occ = 1; occ <= f.occurs; ++occ) {
            if (!first) out.push_back(',');
            first = false;
            out.append(f.name);
            if (f.occurs > 1) {
                out.push_back('_');
                append_int(out, occ);
            }
        }
    }
    out.push_back('\n');
    return out;
}

void csv_record(const RecordDesc& desc, const unsigned char* rec, std::string& out) {
    bool first = true;
    std::string date;
    for (std::size_t i = 0; i < desc.field_count; ++i) {
        const FieldDesc& f = desc.fields[i];
        if (f.type == FieldType::Unused) continue;
        // size covers the whole array: 20 bytes with 2 occurrences are 10 each, at offsets 0 and
        // 10. The test for 0 prevents a division by zero; the loop below then does not run.
        const std::size_t one = f.size / (f.occurs ? f.occurs : 1);
        for (std::size_t occ = 0; occ < f.occurs; ++occ) {
            if (!first) out.push_back(',');
            first = false;
            const unsigned char* p = rec + f.offset + occ * one;
            switch (f.type) {
            case FieldType::Text:
                append_text(out, stored_text(p, one));
                break;
            case FieldType::Date: {
                const std::string_view d = stored_text(p, one);
                // An empty date fails the length test and append_text then adds nothing, so the
                // column is empty.
                if (iso_date(d, date))
                    out.append(date);
                else
                    append_text(out, d);
                break;
            }
            case FieldType::Double: {
                double v;
                // Copied byte by byte because a field may start at any offset in the record, where
                // reading it through a double pointer would not be allowed.
                std::memcpy(&v, p, sizeof v);
                append_double(out, v);
                break;
            }
            // A byte counts as unsigned, 0xFF being 255, unlike the two wider integers.
            case FieldType::Byte: append_int(out, static_cast<unsigned>(*p)); break;
            case FieldType::Int16: append_int(out, get_s16(p)); break;
            case FieldType::Int32: append_int(out, get_s32(p)); break;
            case FieldType::Unused: break;
            }
        }
    }
    out.push_back('\n');
}

namespace {

// Saves the program's log still holds go into the files first, under the
// program's own locks (a running program holds them: in use); a log that
// cannot be played back leaves the export to the program's start.
bool play_back_log(const std::string& data_dir, const std::string& where, std::ostream& log) {
    Isam store(where);
    const int rc = store.isam_recover(nullptr);
    if (rc == kIsamInUse) {
        log << "knjiga export: the data files in " << where << " are in use by knjiga; leave the program first.\n";
        return false;
    }
    if (rc != kIsamOk) {
        log << "knjiga export: cannot play back " << join(data_dir, Isam::isam_log_name()) << " (code " << rc
            << (rc == kIsamNotPlainFile ? ": not a plain file" : "")
            << "); start knjiga there once, then export again. Nothing written.\n";
        return false;
    }
    return true;
}

// Every data file is locked before any is read: the program holds its
// files for exclusive use, so a file it has open refuses the lock, and the
// program cannot start while the export reads. A missing file keeps fd -1;
// none found at all is an error.
bool lock_data_files(const std::vector<FileDef>& defs, const std::string& data_dir, std::vector<LockedFile>& files,
                     std::ostream& log) {
    int found = 0;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const std::string path = join(data_dir, defs[i].name + ".dat");
        files[i].fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (files[i].fd < 0) {
            if (errno == ENOENT) continue;
            log << "knjiga export: cannot open " << path << ": " << std::strerror(errno) << "\n";
            return false;
        }
        if (::flock(files[i].fd, LOCK_SH | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                log << "knjiga export: the data files in " << (data_dir.empty() ? "." : data_dir)
                    << " are in use by knjiga; leave the program first.\n";
            else
                log << "knjiga export: cannot lock " << path << ": " << std::strerror(errno) << "\n";
            return false;
        }
        ++found;
    }
    if (found == 0) {
        log << "knjiga export: no data files in " << (data_dir.empty() ? "." : data_dir) << "\n";
        return false;
    }
    return true;
}

// Writes one locked data file as its CSV file: 0, or 1 when the file is
// not one of this program's or its CSV file could not be written.
int export_file(const FileDef& def, const RecordDesc& desc, int fd, const std::string& out_dir, std::ostream& log) {
    const std::string& name = def.name;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 64) {
        log << name << ".dat: not a data file, nothing written\n";
        return 1;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
        log << name << ".dat: cannot read: " << std::strerror(errno) << "\n";
        return 1;
    }
    const auto* data = static_cast<const unsigned char*>(map);
    if (get16(data) != kFormatVersion || get16(data + 4) != desc.length || desc.length != def.reclen) {
        log << name << ".dat: not a data file of this program, nothing written\n";
        ::munmap(map, size);
        return 1;
    }
    if (data[16] != kFlagClosed)
        log << name << ".dat: not closed properly; its records are written as the data file holds them\n";
    int status = 0;
    long n = 0;
    std::string error;
    if (write_csv(desc, data, size, join(out_dir, name + ".csv"), &n, &error))
        log << join(out_dir, name + ".csv") << ": " << n << (n == 1 ? " record\n" : " records\n");
    else {
        log << "knjiga export: " << error << "\n";
        status = 1;
    }
    ::munmap(map, size);
    return status;
}

}  // namespace

int export_data(const std::string& data_dir, const std::string& out_dir, std::ostream& log) {
    const std::vector<FileDef> defs = make_file_defs();
    std::size_t count = 0;
    const RecordDesc* const* records = all_records(&count);

    const std::string where = data_dir.empty() ? "." : data_dir;
    if (!play_back_log(data_dir, where, log)) return 1;
    std::vector<LockedFile> files(defs.size());
    if (!lock_data_files(defs, data_dir, files, log)) return 1;
    // Under those locks no save can start: a log with saves found now (a
    // program that saved and ended without its checkpoint in between) means
    // the files alone lag behind; they are never exported so.
    bool pending = false;
    const int held = Isam::isam_pending_recovery(where, &pending);
    if (held != 0 || pending) {
        log << "knjiga export: the data files in " << where << " lag behind their log (" << Isam::isam_log_name()
            << "); start knjiga there once, then export again.\n";
        return 1;
    }
    if (::mkdir(out_dir.c_str(), 0777) != 0 && errno != EEXIST) {
        log << "knjiga export: cannot make " << out_dir << ": " << std::strerror(errno) << "\n";
        return 1;
    }

    int status = 0;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (files[i].fd < 0) {
            log << defs[i].name << ".dat: missing, nothing written\n";
            continue;
        }
        if (export_file(defs[i], *records[i < count ? i : 0], files[i].fd, out_dir, log) != 0) status = 1;
    }
    return status;
}

int export_main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fputs("usage: knjiga export [DIR]\n"
                   "  writes the data files of the working directory as CSV files into DIR (default csv)\n",
                   stderr);
        return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 1;
    }
    struct Log : std::streambuf {
        int overflow(int c) override { return c == EOF ? 0 : std::fputc(c, stderr); }
    } to_stderr;
    std::ostream log(&to_stderr);
    const std::string out_dir = argc == 2 ? argv[1] : kDefaultOutDir;
    std::string source;
    const std::string conninfo = pg_setting(".", &source);
    if (conninfo.empty()) return export_data(".", out_dir, log);
    // The books on a server: written out as data files into a directory of
    // the export's own first, then exported from there as from any other.
    if (pg_names_password(conninfo)) {
        log << "knjiga export: the setting (" << source << ") holds a password: put it in ~/.pgpass\n";
        return 1;
    }
    char tmpl[] = "/tmp/knjiga-export-XXXXXX";
    const char* tmp = ::mkdtemp(tmpl);
    if (tmp == nullptr) {
        log << "knjiga export: cannot make a temporary directory: " << std::strerror(errno) << "\n";
        return 1;
    }
    std::string why;
    int status = pg_export_directory(conninfo, tmp, make_file_defs(), &why) == 0 ? 0 : 1;
    if (status != 0) log << "knjiga export: " << why << "\n";
    else status = export_data(tmp, out_dir, log);
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
    return status;
}

}  // namespace knjiga
