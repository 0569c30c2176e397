// Reports drawn as pages: as UTF-8 text (against its golden file) and as a
// PDF read back with pdftotext; the page model under them; the Croatian
// letters of the 7-bit variant; and the print settings beside CONFIG.ZUR.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "fake_report_host.h"
#include "report/number_text.h"
#include "report/print_settings.h"
#include "report/report.h"
#include "report/report_pages.h"
#include "text/croatian.h"

namespace knjiga {
namespace {

using test::FakeReportHost;
using test::read_file;
using test::TempDir;
using test::write_file;

// A short stock report in the program's own manner: heading in double
// strike, bold and double width, box frames, Croatian letters as the 7-bit
// variant writes them, a second page after a form feed, condensed totals.
void sample_report(Report& r) {
    // Either 179 or '|', depending on the frame setting; the same sample therefore serves both
    // kinds of frame.
    const int bar = r.frame_bar();
    r.prn_double_strike(1);
    r.prn_bold(1);
    r.print_firm_heading();
    r.report_out("%40s\n\n", "KNJIGA d.o.o.");
    r.prn_bold(0);
    r.prn_double_width(1);
    r.report_out("  STANJE SKLADI[TA\n");
    r.prn_double_width(0);
    r.report_out("     Datum: %-6.6s\n\n", "311299");
    // Width 44 counts the line feed, so the frame is 43 characters. The rows match it: three bars,
    // two blanks, 22 for the name and 16 for the amount.
    r.print_frame_line("UPPER", r.frame_ascii(), 44);
    r.report_out("%c %-22s%c%16s %c\n", bar, "Naziv artikla", bar, "Iznos", bar);
    r.print_frame_line("MID", r.frame_ascii(), 44);
    r.prn_double_strike(0);
    // The names hold the 7-bit codes, so "^EVAP^I]I" must come out as ČEVAPČIĆI on a drawn page.
    // The zero amount shows that money_text does not leave it empty.
    const struct {
        const char* name;
        double amount;
    } rows[] = {{"^EVAP^I]I", 1234.5}, {"[E]ER KRISTAL", -99.95}, {"@ITO ]ORAVO", 0}};
    for (const auto& row : rows)
        r.report_out("%c %-22s%c%16s %c\n", bar, row.name, bar, money_text(row.amount).c_str(), bar);
    // Starts the second page, which the page tests count on: the rows have to be before this break
    // and the total after it.
    r.prn_form_feed();
    r.prn_condensed(1);
    r.prn_underline(1);
    r.report_out("Ukupno:");
    r.prn_underline(0);
    // The total is written out by hand and has to follow the rows: 1234.50 - 99.95 + 0 = 1134.55.
    r.report_out(" %s\n", money_text(1134.55).c_str());
    r.prn_condensed(0);
    r.report_close();
}

// Starts from the source directory given by the macro, so the golden files are found whatever
// directory the test runs in.
std::string golden_path(const std::string& name) {
    return std::string(KNJIGA_SOURCE_DIR) + "/tests/report/golden/" + name;
}

// Runs a program with arguments (the test's own paths, without quotes),
// its output into `out`; its exit status, or -1.
int run(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    std::string cmd;
    // The single quotes keep the shell from splitting an argument at blanks or expanding it.
    for (const std::string& a : args) cmd += "'" + a + "' ";
    const int rc = std::system((cmd + ">'" + out + "' 2>/dev/null").c_str());
    // A program ended by a signal has no exit status, and neither has a failed call of system();
    // both give -1, which no caller takes for success.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// "command" is built into the shell, so it is asked through sh -c; the exit status is 0 only when
// the tool is found.
bool have_pdftotext() { return run({"sh", "-c", "command -v pdftotext"}) == 0; }

class ReportPagesTest : public ::testing::Test {
protected:
    TempDir dir;
    FakeReportHost host;

    // Prints the sample into the test's directory and returns its path. sample_report closes the
    // report itself, so the file is complete when the caller reads it.
    std::string write_report(const std::string& name, int frame_ascii = 0) {
        host.dest = dir / name;
        Report r(host, ReportSettings{"E", "", frame_ascii});
        EXPECT_EQ(r.report_open(), 0);
        EXPECT_EQ(r.destination(), ReportDestination::File);
        sample_report(r);
        // front() is evaluated only when the check fails, and then the list has at least one
        // message; on the empty list it would be undefined.
        EXPECT_TRUE(host.messages.empty()) << host.messages.front();
        return host.dest;
    }

    // pdftotext's reading of a PDF, the layout kept.
    std::string pdf_text(const std::string& pdf) {
        // The text is put beside the PDF, so it goes away with the test's directory.
        const std::string txt = pdf + ".txt";
        EXPECT_EQ(run({"pdftotext", "-layout", "-enc", "UTF-8", pdf, txt}), 0);
        return read_file(txt);
    }
};

// The comparison is byte for byte, so an intended change in spacing, frames or letters needs the
// golden file changed with it.
TEST_F(ReportPagesTest, Utf8TextMatchesItsGoldenFile) {
    const std::string path = write_report("stanje.utf");
    EXPECT_EQ(read_file(path), read_file(golden_path("stanje.utf")));
}

TEST_F(ReportPagesTest, Utf8TextWithPlainFramesKeepsTheBar) {
    // The ending is in capitals here, so this also shows that the format does not depend on case.
    const std::string text = read_file(write_report("Stanje.UTF", 1));
    EXPECT_NE(text.find("|=========================================|\n"), std::string::npos) << text;
    // In the 7-bit letters "|" is also the code of đ. Here it must stay the bar, while ^ and ] in
    // the same row become letters.
    EXPECT_NE(text.find("| ČEVAPČIĆI             |        1.234,50 |\n"), std::string::npos) << text;
}

TEST_F(ReportPagesTest, PdfShowsLinesFramesAndCroatianLetters) {
    if (!have_pdftotext()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string path = write_report("stanje.pdf");
    const std::string pdf = read_file(path);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const std::string text = pdf_text(path);
    for (const char* want : {"KNJIGA d.o.o.", "STANJE SKLADIŠTA", "Datum: 311299", "╒═════", "═══╕", "╞═════",
                             "│ Naziv artikla", "│ ČEVAPČIĆI", "1.234,50 │", "│ ŠEĆER KRISTAL", "-99,95",
                             "│ ŽITO ĆORAVO", "Ukupno: 1.134,55"}) {
        EXPECT_NE(text.find(want), std::string::npos) << "missing \"" << want << "\" in:\n" << text;
    }
    // Bold in the bold face, the rest in the regular one, both embedded.
    const std::string fonts_out = path + ".fonts";
    EXPECT_EQ(run({"pdffonts", path}, fonts_out), 0);
    const std::string fonts = read_file(fonts_out);
    EXPECT_NE(fonts.find("DejaVuSansMono-Bold"), std::string::npos) << fonts;
    // The blank after the name matters: without it the bold face, whose name begins the same way,
    // would satisfy this check too.
    EXPECT_NE(fonts.find("DejaVuSansMono "), std::string::npos) << fonts;
    // Two pages: pdftotext ends each with a form feed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << text;
    EXPECT_LT(text.find("ČEVAPČIĆI"), text.find('\f'));
    EXPECT_GT(text.find("Ukupno"), text.find('\f'));
}

TEST_F(ReportPagesTest, LongReportBreaksIntoPagesOfTheirLength) {
    if (!have_pdftotext()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    host.dest = dir / "dugi.pdf";
    Report r(host, ReportSettings{"", "", 0});
    ASSERT_EQ(r.report_open(), 0);
    // Three digits in each number keep the searches below exact: "Red 066" can match one line
    // only.
    for (int i = 1; i <= 150; ++i) r.report_out("Red %03d\n", i);
    r.report_close();
    const std::string text = pdf_text(host.dest);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3) << "66 + 66 + 18 lines, no empty page";
    const std::size_t first_break = text.find('\f');
    EXPECT_LT(text.find("Red 066"), first_break);
    EXPECT_GT(text.find("Red 067"), first_break);
}

// An ending other than .pdf or .utf leaves the report as printer data: the ESC E of prn_bold is
// kept, ^ is not turned into Č, and 179 stays one byte.
TEST_F(ReportPagesTest, BytesStayAsTheyAreInOtherFiles) {
    host.dest = dir / "stanje.prn";
    Report r(host, ReportSettings{"E", "", 0});
    ASSERT_EQ(r.report_open(), 0);
    EXPECT_EQ(r.format(), ReportFormat::Bytes);
    r.prn_bold(1);
    r.report_out("^%c\n", 179);
    r.report_close();
    EXPECT_EQ(read_file(host.dest), "\x1b" "E^\xb3\n\f");
}

// Only the last ending counts, in any case, and it needs a name before it: ".pdf" and "pdf" are
// plain bytes, and so is "izvj.pdf.prn".
TEST(ReportFormatName, ChosenByTheEndOfTheName) {
    const struct {
        const char* name;
        ReportFormat format;
    } cases[] = {
        {"izvj.pdf", ReportFormat::Pdf}, {"IZVJ.PDF", ReportFormat::Pdf}, {"a/b.Pdf", ReportFormat::Pdf},
        {"izvj.utf", ReportFormat::Utf8}, {"X.UTF", ReportFormat::Utf8},  {".pdf", ReportFormat::Bytes},
        {"izvj.txt", ReportFormat::Bytes}, {"pdf", ReportFormat::Bytes},  {"izvj.pdf.prn", ReportFormat::Bytes},
    };
    for (const auto& c : cases) EXPECT_EQ(file_format(c.name), c.format) << c.name;
}

// --- the page model ----------------------------------------------------------

struct Collect : PageSink {
    // Holds copies, because page() receives only a reference and the tests look at the pages after
    // the builder has finished.
    std::vector<Page> pages;
    void page(const Page& p) override { pages.push_back(p); }
};

// A form feed makes a blank page only when it follows another one. At the start of the report, or
// right after a page that broke by itself when full, it adds nothing. Otherwise a report of
// exactly five lines with its closing form feed would print an empty sheet.
TEST(PageBuilder, FormFeedsAndPageLength) {
    const struct {
        const char* what;
        std::string bytes;
        int page_lines;
        std::size_t pages;
    } cases[] = {
        {"nothing at all still gives one page", "", 5, 1},
        {"the closing form feed adds no page", "a\nb\n\f", 5, 1},
        {"a form feed mid-report", "a\n\fb\n\f", 5, 2},
        {"two form feeds give a blank page", "a\n\f\fb\n", 5, 3},
        {"a full page breaks by itself", "1\n2\n3\n4\n5\n6\n", 5, 2},
        {"a form feed right after a full page adds none", "1\n2\n3\n4\n5\n\f", 5, 1},
        {"a leading form feed adds none", "\fa\n", 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Collect sink;
        PageBuilder b(sink, c.page_lines);
        b.text(c.bytes);
        // Hands over the page still being filled, and the one blank page of an empty report. Until
        // then the sink may lack the last page.
        b.finish();
        EXPECT_EQ(sink.pages.size(), c.pages);
    }
}

TEST(PageBuilder, RunsCarryAttributesAndPositions) {
    Collect sink;
    PageBuilder b(sink);
    b.text("ab");
    // attrs() gives access to the builder's current attributes; text added afterwards starts a new
    // run, while the text already added keeps its own.
    b.attrs().condensed = true;
    b.text("cd");
    b.attrs() = PrintAttrs{};
    b.attrs().double_width = true;
    // The condensed "cd" ends near column 3.17 and the wide e near 5.17. One wide blank reaches
    // only 7.17, so the tab needs a second one to pass column 8.
    b.text("e\tf\x1b\x0f\rg\n");
    b.finish();
    ASSERT_EQ(sink.pages.size(), 1u);
    ASSERT_EQ(sink.pages[0].lines.size(), 1u);
    const std::vector<TextRun>& runs = sink.pages[0].lines[0].runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, U"ab");
    EXPECT_DOUBLE_EQ(runs[0].x, 0);
    EXPECT_EQ(runs[1].text, U"cd");
    EXPECT_TRUE(runs[1].attrs.condensed);
    EXPECT_DOUBLE_EQ(runs[1].x, 2);
    // The tab pads to column 8 in double-width characters; control bytes
    // are dropped; the carriage return overprints from the left margin.
    EXPECT_EQ(runs[2].text, U"e  f");
    EXPECT_EQ(runs[3].text, U"g");
    EXPECT_DOUBLE_EQ(runs[3].x, 0);
    std::string text;
    TextPages(text).page(sink.pages[0]);
    // Plain text has one character per place, whatever its width in print, so the g written over
    // the left margin replaces the a.
    EXPECT_EQ(text, "gbcde  f\n");
}

// The byte "|" means both đ and a bar, so the characters on both sides decide: between r and e it
// is the letter, next to a blank, "=" or a line's end it is the bar.
TEST(PageBuilder, BarIsTheLetterOnlyBetweenLetters) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"\\ur|evac\n", "Đurđevac\n"},
        {"| Ne mogu | ~ |\n", "| Ne mogu | č |\n"},
        {"|====|\n", "|====|\n"},
        {"a|\nb\n", "a|\nb\n"},  // a line's end is no letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Collect sink;
        PageBuilder b(sink);
        b.text(c.bytes);
        b.finish();
        ASSERT_EQ(sink.pages.size(), 1u);
        std::string text;
        TextPages(text).page(sink.pages[0]);
        EXPECT_EQ(text, c.text);
    }
}

// Widths are measured in normal characters. Condensed together with elite is exactly one half, not
// the product of the two factors, which would be about 0.49; double width then doubles what the
// others give.
TEST(PageBuilder, CharacterWidths) {
    const struct {
        bool condensed, elite, double_width;
        double width;
    } cases[] = {
        {false, false, false, 1.0}, {false, true, false, 10.0 / 12},   {true, false, false, 10.0 / 17.14},
        {true, true, false, 0.5},   {false, false, true, 2.0},         {true, false, true, 20.0 / 17.14},
    };
    for (const auto& c : cases) {
        PrintAttrs a;
        a.condensed = c.condensed;
        a.elite = c.elite;
        a.double_width = c.double_width;
        EXPECT_DOUBLE_EQ(a.char_width(), c.width);
    }
}

// Both directions are checked for each pair, so the two tables cannot drift apart. Having no
// counterpart is shown differently: croatian_letter returns 0, croatian_code returns -1.
TEST(ReportLetters, TenLettersAndTheirBytes) {
    const struct {
        unsigned char byte;
        char32_t letter;
    } cases[] = {{'@', U'Ž'}, {'[', U'Š'}, {'\\', U'Đ'}, {']', U'Ć'}, {'^', U'Č'},
                 {'`', U'ž'}, {'{', U'š'}, {'|', U'đ'},  {'}', U'ć'}, {'~', U'č'}};
    for (const auto& c : cases) {
        EXPECT_EQ(croatian_letter(c.byte), c.letter) << c.byte;
        EXPECT_EQ(croatian_code(c.letter), c.byte) << c.byte;
    }
    EXPECT_EQ(croatian_letter('A'), 0u);
    EXPECT_EQ(croatian_letter(0xB3), 0u);
    EXPECT_EQ(croatian_code(U'A'), -1);
    // Report pages keep "|" the bar of plain frames.
    EXPECT_EQ(report_char('|'), U'|');
    EXPECT_EQ(report_char('~'), U'č');
    EXPECT_EQ(report_char(0xCD), U'═');
}

// --- print settings ---------------------------------------------------------

TEST(PrintSettingsFile, Lines) {
    // Keys and values ignore case, "#" starts a comment anywhere in a line, and a carriage return
    // at the end is dropped. The last "ispis" line wins, and a value other than pdf means false. A
    // printer name that starts with a dash or holds a blank or "../" is refused and stays empty.
    const struct {
        const char* text;
        bool pdf;
        const char* printer;
    } cases[] = {
        {"", false, ""},
        {"ispis = pdf\n", true, ""},
        {"  ISPIS=PDF  # za novi printer\nprinter = HP_LaserJet-2\n", true, "HP_LaserJet-2"},
        {"ispis = pdf\nispis = raw\n", false, ""},
        {"ispis = postscript\n", false, ""},
        {"# ispis = pdf\n", false, ""},
        {"ispis = pdf\r\nprinter = ured\r\n", true, "ured"},
        {"printer = -o raw\n", false, ""},
        {"printer = a b\n", false, ""},
        {"printer = ../x\n", false, ""},
        {"printer\nispis\n", false, ""},
    };
    for (const auto& c : cases) {
        const PrintSettings s = parse_print_settings(c.text);
        EXPECT_EQ(s.pdf, c.pdf) << c.text;
        EXPECT_EQ(s.printer, c.printer) << c.text;
    }
}

// The settings file is recognised by its whole name, in any case and directory, so a report sent
// there is refused like one aimed at a data file. A further ending makes it an ordinary name.
TEST(PrintSettingsFile, IsNeverOverwrittenByAReport) {
    EXPECT_TRUE(is_data_file_name("ISPIS.CFG"));
    EXPECT_TRUE(is_data_file_name("podaci/ispis.cfg"));
    EXPECT_FALSE(is_data_file_name("ispis.cfg.txt"));
}

}  // namespace
}  // namespace knjiga
