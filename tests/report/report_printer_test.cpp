// The printer destination: the report is handed to `lp -o raw` when it is
// closed. A stand-in lp on PATH records what it received.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "common/bounded_run.h"
#include "fake_report_host.h"
#include "report/print_settings.h"
#include "report/report.h"

namespace knjiga {
namespace {

using test::esc;
using test::FakeReportHost;
using test::read_file;
using test::TempDir;
using test::write_file;

// Fixture that gives each test its own bin, spool and keep directories and points PATH at bin and
// TMPDIR at spool. An lp is therefore found just when a test installs one, and a buffer file left
// behind shows up in spool. Both variables belong to the whole process, so TearDown must put them
// back for the tests that follow.
class ReportPrinterTest : public ::testing::Test {
protected:
    TempDir dir;
    FakeReportHost host;
    std::string bin, spool, keep;
    std::string old_path, old_tmpdir;
    // Tell a variable that was unset from one that was empty, so TearDown can unset the first and
    // restore the second.
    bool had_path = false, had_tmpdir = false;

    void SetUp() override {
        bin = dir / "bin";
        spool = dir / "spool";
        keep = dir / "work";
        for (const auto& d : {bin, spool, keep}) std::filesystem::create_directory(d);
        // The value is copied into a string before setenv runs, because the pointer from getenv
        // may not survive the change.
        if (const char* p = std::getenv("PATH")) {
            had_path = true;
            old_path = p;
        }
        if (const char* t = std::getenv("TMPDIR")) {
            had_tmpdir = true;
            old_tmpdir = t;
        }
        ::setenv("PATH", bin.c_str(), 1);
        ::setenv("TMPDIR", spool.c_str(), 1);
    }
    void TearDown() override {
        if (had_path)
            ::setenv("PATH", old_path.c_str(), 1);
        else
            ::unsetenv("PATH");
        if (had_tmpdir)
            ::setenv("TMPDIR", old_tmpdir.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    // A stand-in lp: records its arguments and copies its input (standard
    // input, or a file argument when it is given one), then exits with
    // `status`.
    void install_lp(int status) {
        const std::string script = bin + "/lp";
        // cat is called by its full path because PATH holds nothing but bin. The records go to dir
        // itself, not to spool or keep, so the checks that those are empty still hold, and each
        // run overwrites the records of the one before. Arguments are written one per line.
        write_file(script,
                   "#!/bin/sh\n"
                   "out='" + dir.path() + "'\n"
                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/args\"\n"
                   "last=''\n"
                   "for a in \"$@\"; do last=\"$a\"; done\n"
                   "if [ -f \"$last\" ]; then /bin/cat \"$last\"; else /bin/cat; fi > \"$out/received\"\n"
                   "exit " + std::to_string(status) + "\n");
        // The script needs the execute bit to run as lp. A failure here ends just this helper, not
        // the test that called it.
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    }

    bool spool_empty() const { return std::filesystem::is_empty(spool); }

    // A printer report opened with these print settings (ISPIS.CFG) in the
    // keep directory.
    std::unique_ptr<Report> open_with_settings(const std::string& print_settings, const char* printer) {
        write_file(keep + "/ISPIS.CFG", print_settings);
        auto r = std::make_unique<Report>(host, ReportSettings{printer, "", 0});
        r->set_keep_dir(keep);
        host.dest = "";
        // EXPECT, since ASSERT cannot be used in a function that returns a value: a failed open is
        // recorded and the report is still returned.
        EXPECT_EQ(r->report_open(), 0);
        return r;
    }
};

TEST_F(ReportPrinterTest, EpsonReportReachesLpUnchanged) {
    install_lp(0);
    Report r(host, ReportSettings{"E", "", 0});
    r.set_keep_dir(keep);
    host.dest = "   ";  // blanks only: the printer
    ASSERT_EQ(r.report_open(), 0);
    EXPECT_EQ(r.destination(), ReportDestination::Printer);
    r.prn_bold(1);
    r.report_out("%s%c\n", "Naziv", 179);
    r.prn_bold(0);
    r.report_close();
    // Character 179 arrives as the single byte 0xB3, and report_close adds the form feed at the
    // end.
    EXPECT_EQ(read_file(dir / "received"), esc("E") + "Naziv\xb3\n" + esc("F") + "\f");
    EXPECT_EQ(read_file(dir / "args"), "-o\nraw\n");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(spool_empty()) << "the buffer file is removed after printing";
    EXPECT_TRUE(std::filesystem::is_empty(keep));
}

TEST_F(ReportPrinterTest, LaserJetGetsFontAndLineTerminationFirst) {
    install_lp(0);
    // An empty font setting starts the report with (10U, and "8U" with (8U. Closing without a feed
    // leaves nothing after the x, so the whole received text can be compared.
    const struct {
        const char* font;
        std::string start;
    } cases[] = {
        {"", esc("(10U") + esc("&k3G")},
        {"8U", esc("(8U") + esc("&k3G")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        Report r(host, ReportSettings{"L", c.font, 0});
        host.dest = "";
        ASSERT_EQ(r.report_open(), 0);
        r.report_out("x");
        r.report_close_nofeed();
        EXPECT_EQ(read_file(dir / "received"), c.start + "x");
    }
}

TEST_F(ReportPrinterTest, NoLpKeepsTheReportAndSaysWhere) {
    // PATH holds no lp at all.
    Report r(host, ReportSettings{"E", "", 0});
    r.set_keep_dir(keep);
    host.dest = "";
    ASSERT_EQ(r.report_open(), 0);
    r.report_out("Izvjestaj 1\n");
    r.report_close();
    const std::string kept = keep + "/ispis_001.prn";
    EXPECT_EQ(read_file(kept), "Izvjestaj 1\n\f");
    ASSERT_EQ(host.messages.size(), 1u);
    // The path is shown as "..." and its last 40 characters. "/ispis_001.prn" takes 14 of them,
    // which leaves 26 for the end of the keep directory.
    EXPECT_EQ(host.messages[0], "Nema programa za ispis (lp). Izvjestaj je spremljen u datoteku ..." +
                                    kept.substr(kept.size() - 40));
    EXPECT_TRUE(spool_empty());

    // The next one does not overwrite it.
    ASSERT_EQ(r.report_open(), 0);
    r.report_out("Izvjestaj 2\n");
    r.report_close_nofeed();
    // The same Report, opened again, finds number 001 taken, so the second text goes to 002.
    EXPECT_EQ(read_file(kept), "Izvjestaj 1\n\f");
    EXPECT_EQ(read_file(keep + "/ispis_002.prn"), "Izvjestaj 2\n");
}

// lp reads the whole report and then exits with 3, so the exit status decides whether it counts as
// printed, not whether the data was taken.
TEST_F(ReportPrinterTest, FailingLpKeepsTheReport) {
    install_lp(3);
    Report r(host, ReportSettings{"I", "", 0});
    r.set_keep_dir(keep);
    host.dest = "";
    ASSERT_EQ(r.report_open(), 0);
    r.report_out("Red\n");
    r.report_close_nofeed();
    EXPECT_EQ(read_file(dir / "received"), "Red\n") << "lp was given the report";
    EXPECT_EQ(read_file(keep + "/ispis_001.prn"), "Red\n");
    ASSERT_EQ(host.messages.size(), 1u);
    // rfind from position 0 can match at the very start alone, so this is a prefix test; the path
    // that follows depends on the temp dir.
    EXPECT_EQ(host.messages[0].rfind("Ispis nije uspio (lp: 3). Izvjestaj je spremljen u datoteku ", 0), 0u)
        << host.messages[0];
    EXPECT_TRUE(spool_empty());
}

TEST_F(ReportPrinterTest, KeptInTheWorkingDirectoryIsNamedShort) {
    // The default keep directory is the working directory: the message
    // names the file without a path. Run in the temp dir's work folder.
    struct InDir {
        // Saved by the member initializer, which runs before the constructor body changes
        // directory. The destructor goes back even when an ASSERT leaves the block early.
        std::filesystem::path old = std::filesystem::current_path();
        explicit InDir(const std::string& d) { std::filesystem::current_path(d); }
        ~InDir() { std::filesystem::current_path(old); }
    };
    {
        // Declared before the report, so the report is destroyed first, while the process is still
        // in keep.
        InDir in(keep);
        Report r(host, ReportSettings{"", "", 0});
        host.dest = "";
        ASSERT_EQ(r.report_open(), 0);
        r.report_out("a");
        r.report_close_nofeed();
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Nema programa za ispis (lp). Izvjestaj je spremljen u datoteku ispis_001.prn");
    EXPECT_EQ(read_file(keep + "/ispis_001.prn"), "a");
}

TEST_F(ReportPrinterTest, PdfSettingSendsTheDrawnPagesToLp) {
    install_lp(0);
    auto r = open_with_settings("ispis = pdf\nprinter = ured-2\n", "L");
    EXPECT_EQ(r->format(), ReportFormat::Pdf);
    r->prn_bold(1);
    r->report_out("Naziv\n");
    r->report_close();
    const std::string received = read_file(dir / "received");
    EXPECT_EQ(received.rfind("%PDF-", 0), 0u) << "a PDF, not the LaserJet's codes";
    EXPECT_EQ(read_file(dir / "args"), "-d\nured-2\n") << "no -o raw for a PDF";
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(spool_empty());
}

TEST_F(ReportPrinterTest, PdfNotPrintedIsKeptAsPdf) {
    auto r = open_with_settings("ispis = pdf\n", "E");
    r->report_out("Red\n");
    r->report_close();
    // With no lp installed the drawn report is kept, numbered from 001 like the byte reports but
    // with the extension pdf.
    EXPECT_EQ(read_file(keep + "/ispis_001.pdf").rfind("%PDF-", 0), 0u);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("ispis_001.pdf"), std::string::npos) << host.messages[0];
}

TEST_F(ReportPrinterTest, RawSettingAndNamedPrinter) {
    install_lp(0);
    auto r = open_with_settings("ispis = raw\nprinter = matricni\n", "E");
    r->prn_bold(1);
    r->report_close_nofeed();
    // Bold is left on and no text is written, so this one sequence is everything lp gets:
    // report_close_nofeed adds neither bold off nor a form feed.
    EXPECT_EQ(read_file(dir / "received"), esc("E"));
    EXPECT_EQ(read_file(dir / "args"), "-d\nmatricni\n-o\nraw\n");
}

// A settings file past its bound (20,000 comment lines, far over 64 KB,
// and a setting at the end) is refused whole: reading it ends in bounded
// time and memory, the report goes to the printer as without it, and the
// message names the file.
TEST_F(ReportPrinterTest, SettingsFilePastItsBoundIsRefusedAndTheReportGoesOn) {
    std::string big;
    // Each line is 16 characters, the digits of i and a newline, which makes 428,890 bytes for the
    // loop.
    for (int i = 0; i < 20000; ++i) big += "# komentar broj " + std::to_string(i) + "\n";
    big += "ispis = pdf\n";
    ASSERT_GT(big.size(), kMaxPrintSettingsBytes);
    write_file(keep + "/ISPIS.CFG", big);
    const std::string at = keep;
    // The read happens inside the bounded runner and the lambda's 0 or 1 comes back as run.status,
    // so a read that does not end is a failed check rather than a hung test. A 0 needs both the
    // pdf setting not taken and a refusal text set.
    const test::BoundedRun run = test::run_bounded(
        [&at] {
            std::string refused;
            const PrintSettings s = read_print_settings(at, &refused);
            return !s.pdf && !refused.empty() ? 0 : 1;
        },
        64, 60);
    EXPECT_FALSE(run.over_memory);
    EXPECT_FALSE(run.over_time);
    // The test must stop here on failure, because the Report below meets the same file without the
    // runner around it.
    ASSERT_TRUE(run.finished) << "reading the file did not end by itself";
    EXPECT_EQ(run.status, 0);

    install_lp(0);
    Report r(host, ReportSettings{"E", "", 0});
    r.set_keep_dir(keep);
    host.dest = "";
    ASSERT_EQ(r.report_open(), 0);
    EXPECT_EQ(r.format(), ReportFormat::Bytes) << "the pdf setting at its end is not taken";
    r.report_out("Red\n");
    r.report_close();
    EXPECT_EQ(read_file(dir / "received"), "Red\n\f");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Datoteka ISPIS.CFG je veca od 64 KB i nije procitana; ispis ide bez nje.");

    // At the bound exactly it is still read.
    std::string full(kMaxPrintSettingsBytes - 12, '#');
    full += "\nispis = pdf";
    ASSERT_EQ(full.size(), kMaxPrintSettingsBytes);
    write_file(keep + "/ISPIS.CFG", full);
    // Filled beforehand, so the check below proves that a successful read clears the text.
    std::string refused = "x";
    EXPECT_TRUE(read_print_settings(keep, &refused).pdf);
    EXPECT_EQ(refused, "");
}

}  // namespace
}  // namespace knjiga
