// Benchmark of report pages: a 100-page ledger-like report (heading in
// bold, double strike and double width, box frames, 58 rows of a page with
// Croatian letters and amounts) written as a PDF, as UTF-8 text and as the
// printer's bytes. Not a test: it prints the time per page.
//   bench_report [pages]
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "report/number_text.h"
#include "report/report.h"

namespace {

using namespace knjiga;
using Clock = std::chrono::steady_clock;

// Host with no screen or person behind it: key_waiting() answers false and read_key() returns 0 at
// once, so none of these calls blocks the run. Messages go to stderr, apart from the timings on
// stdout.
class BenchHost : public ReportHost {
public:
    // Set by main() before each report_open().
    std::string dest;
    std::string destination() override { return dest; }
    void suspend() override {}
    void console_write(std::string_view) override {}
    void resume() override {}
    void message(const std::string& m) override { std::fprintf(stderr, "message: %s\n", m.c_str()); }
    bool key_waiting() override { return false; }
    int read_key() override { return 0; }
    void redraw() override {}
};

// Expects an open report and closes it itself, so the caller must open it again before the next
// call.
void write_report(Report& r, int pages) {
    const int bar = r.frame_bar();
    for (int p = 1; p <= pages; ++p) {
        r.prn_double_strike(1);
        r.prn_bold(1);
        r.print_firm_heading();
        r.report_out("%75s\n\n", "KNJIGA d.o.o. ^AKOVEC");
        r.prn_bold(0);
        r.prn_double_width(1);
        r.report_out("      KARTICA KONTA 1200\n");
        r.prn_double_width(0);
        r.report_out("     Stranica: %d\n", p);
        r.print_frame_line("UPPER", 0, 80);
        r.report_out("%c Datum %c Nalog  %c Opis                         %c Duguje       %c Potrazuje    %c\n", bar,
                     bar, bar, bar, bar, bar);
        r.print_frame_line("MID", 0, 80);
        r.prn_double_strike(0);
        for (int i = 0; i < 58; ++i) {
            // p * 58 + i runs on from page to page, so the amounts differ: the first is 58 * 13.37
            // - 2000 = -1224.54, and they turn positive at p = 2, i = 34 (5.50). Both signs thus
            // reach money_text().
            const double amount = (p * 58 + i) * 13.37 - 2000;
            r.report_out("%c %-6.6s%c%-8.8s%c %-29.29s%c%14s%c%14s%c\n", bar, "311299", bar, "0000123", bar,
                         "Uplata kupca {E]ER @ITO ^VOR", bar, money_text(amount).c_str(), bar,
                         money_text(-amount / 3).c_str(), bar);
        }
        // Each page, the last included, ends with its own form feed, hence the closing call
        // without one.
        r.prn_form_feed();
    }
    r.report_close_nofeed();
}

}  // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::atoi(argv[1]) : 100;
    // mkdtemp() overwrites the X's in place, so this must be a writable array.
    char tmpl[] = "/tmp/knjiga-bench-report-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) return 1;
    const std::string dir = tmpl;
    BenchHost host;
    Report report(host, ReportSettings{"E", "", 0});
    std::printf("bench_report: %d pages of 66 lines\n", pages);
    for (const char* name : {"bench.pdf", "bench.utf", "bench.prn"}) {
        host.dest = dir + "/" + name;
        // The span covers opening, writing and closing, so file_size() below sees the finished
        // file.
        const auto t0 = Clock::now();
        if (report.report_open() != 0) return 1;
        write_report(report, pages);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        std::printf("  %-9s %7.3f s  %7.2f ms per page  %9.1f kB\n", name, s, 1000 * s / pages,
                    static_cast<double>(std::filesystem::file_size(host.dest)) / 1e3);
    }
    // Any value keeps the files, even an empty one.
    if (std::getenv("KNJIGA_BENCH_KEEP")) {
        std::printf("  kept in %s\n", dir.c_str());
        return 0;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
