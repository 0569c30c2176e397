#pragma once
// The installation settings and the interest-rate table, kept for the whole
// run, and the file that holds them.
//
// CONFIG.ZUR, in the working directory (offsets from the start of the file):
//
//   OFFSET  SIZE     FIELD       CONTENT
//        0    33     -           not interpreted; read and written back
//       33    51     c_naziv     user's (company's) name, up to 50 chars + NUL
//       84     2     c_graph     display letter + NUL: C colour, M mono, X other
//       86     2     c_printer   printer letter + NUL: I IBM, E Epson,
//                                L HP LaserJet, X other
//       88     2     c_chars     report frames + NUL: O plain, G box-drawing
//       90    11     c_font      LaserJet font id, up to 10 chars + NUL
//      101  24*18    rate table  24 entries of 18 bytes:
//                                  0  7  kt_date   "ddmmyy" + NUL, empty = none
//                                  7  2  kt_yearly one letter + NUL
//                                  9  1  -         gap, zero
//                                 10  8  kt_stopa  rate, double
//
// The first 101 bytes are the configuration record. A missing or short file
// leaves the missing bytes zero: empty c_graph counts as monochrome, empty
// c_chars as box-drawing, empty c_printer as a printer without control
// codes, empty c_font as "10U".
#include <array>
#include <cstddef>
#include <string>

namespace knjiga {

class Screen;

struct Config {
    static constexpr std::size_t kRecordSize = 101;
    static constexpr std::size_t kRateEntries = 24;
    static constexpr std::size_t kRateEntrySize = 18;
    static constexpr std::size_t kRateTableOffset = kRecordSize;
    static constexpr const char* kFileName = "CONFIG.ZUR";

    // Field offsets and sizes (with the NUL) within the record.
    static constexpr std::size_t kNazivOffset = 33, kNazivSize = 51;
    static constexpr std::size_t kGraphOffset = 84, kGraphSize = 2;
    static constexpr std::size_t kPrinterOffset = 86, kPrinterSize = 2;
    static constexpr std::size_t kCharsOffset = 88, kCharsSize = 2;
    static constexpr std::size_t kFontOffset = 90, kFontSize = 11;

    std::string path = kFileName;  // where CONFIG.ZUR is read and written
    std::array<unsigned char, kRecordSize> record{};
    // 1 when c_chars is "O" (plain frame characters), else 0.
    int frame_ascii = 0;
    std::array<unsigned char, kRateEntries * kRateEntrySize> rate_table{};

    // Field texts, up to their NUL (or the field's end).
    std::string c_naziv() const { return get(kNazivOffset, kNazivSize); }
    std::string c_graph() const { return get(kGraphOffset, kGraphSize); }
    std::string c_printer() const { return get(kPrinterOffset, kPrinterSize); }
    std::string c_chars() const { return get(kCharsOffset, kCharsSize); }
    std::string c_font() const { return get(kFontOffset, kFontSize); }
    // Setters cut the text to the field's capacity and zero the rest.
    void set_c_naziv(const std::string& s) { set(kNazivOffset, kNazivSize, s); }
    void set_c_graph(const std::string& s) { set(kGraphOffset, kGraphSize, s); }
    void set_c_printer(const std::string& s) { set(kPrinterOffset, kPrinterSize, s); }
    void set_c_chars(const std::string& s) { set(kCharsOffset, kCharsSize, s); }
    void set_c_font(const std::string& s) { set(kFontOffset, kFontSize, s); }

    bool colour() const { return c_graph() == "C"; }
    // frame_ascii from c_chars.
    void update_frame_ascii() { frame_ascii = c_chars() == "O" ? 1 : 0; }

    std::string get(std::size_t offset, std::size_t size) const;
    void set(std::size_t offset, std::size_t size, const std::string& s);
};

// The four file operations. Each read opens the file for reading and
// writing, creating it when it does not exist; when neither works it shows
// "DOS Greska: %d" with the system error number and returns -1. Otherwise
// it seeks, transfers and closes, and returns 0 (also after a short read,
// which leaves the rest of the target as it was). Each write replaces the
// whole file at once (a new file beside it, synced and renamed over it),
// so a crash during a save leaves the old settings or the new ones; on a
// failure the old file is as it was, after "DOS Greska: %d".

// Reads 101 bytes from offset 0 into config.record.
int read_config(Config& config, Screen& screen);
// Writes the 101-byte record at offset 0.
int write_config(const Config& config, Screen& screen);
// Reads count x 18 bytes from offset 101 into table (count <= 24).
int read_rate_table(const Config& config, Screen& screen, int count, unsigned char* table);
// Writes count x 18 bytes at offset 101 (count <= 24). Bytes 0..100 of a
// file shorter than that read as zero.
int write_rate_table(const Config& config, Screen& screen, int count, const unsigned char* table);

}  // namespace knjiga
