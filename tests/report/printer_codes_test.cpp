// Control sequences reach the report by printer type; the exact
// destination "E" gets none of them.
#include <functional>
#include <string>

#include "fake_report_host.h"
#include "report/report.h"

namespace knjiga {
namespace {

using test::esc;
using test::FakeReportHost;
using namespace std::string_literals;

// One call on a report and the exact bytes it must send for the printer letters "E", "I", "L" and
// for anything else. The bytes are std::string, not C strings, because some codes contain a zero
// byte that has to be compared too.
struct PrimitiveCase {
    const char* name;
    std::function<void(Report&)> call;
    std::string epson, ibm, laser, other;
};

const std::vector<PrimitiveCase>& primitive_cases() {
    // Built once, on the first call, and shared after that. Codes that end in a zero parameter are
    // written with the s suffix, as in "S\0"s: a plain literal would be read only up to the zero,
    // and the expected text would come out one byte short.
    static const std::vector<PrimitiveCase> cases = {
        {"form_feed", [](Report& r) { r.prn_form_feed(); }, "\f", "\f", "\f", "\f"},
        {"bold_on", [](Report& r) { r.prn_bold(1); }, esc("E"), esc("E"), esc("(s3B"), ""},
        {"bold_off", [](Report& r) { r.prn_bold(0); }, esc("F"), esc("F"), esc("(s0B"), ""},
        {"double_strike_on", [](Report& r) { r.prn_double_strike(1); }, esc("G"), esc("G"), esc("(s5B"), ""},
        {"double_strike_off", [](Report& r) { r.prn_double_strike(0); }, esc("H"), esc("H"), esc("(s0B"), ""},
        {"italic_on", [](Report& r) { r.prn_italic(1); }, esc("4"), esc("4"), "", ""},
        {"italic_off", [](Report& r) { r.prn_italic(0); }, esc("5"), esc("5"), "", ""},
        {"script_super", [](Report& r) { r.prn_script(1); }, esc("S\0"s), esc("S\0"s), esc("(s8.00V"), ""},
        {"script_sub", [](Report& r) { r.prn_script(2); }, esc("S\x01"), esc("S\x01"), esc("(s8.00V"), ""},
        {"script_normal", [](Report& r) { r.prn_script(0); }, esc("T"), esc("T"), esc("(s12.00V"), ""},
        {"condensed_on", [](Report& r) { r.prn_condensed(1); }, "\x0f", "\x0f", esc("(s16.00H"), ""},
        {"condensed_off", [](Report& r) { r.prn_condensed(0); }, "\x12", "\x12", esc("(s10.00H"), ""},
        {"double_width_1", [](Report& r) { r.prn_double_width(1); }, esc("W\x01"), esc("W\x01"), "", ""},
        {"double_width_0", [](Report& r) { r.prn_double_width(0); }, esc("W\0"s), esc("W\0"s), "", ""},
        {"elite_on", [](Report& r) { r.prn_elite(1); }, esc("M"), esc(":"), esc("(s2T"), ""},
        {"elite_off", [](Report& r) { r.prn_elite(0); }, esc("P"), "\x12", esc("(s3T"), ""},
        {"underline_1", [](Report& r) { r.prn_underline(1); }, esc("-\x01"), esc("-\x01"), "", ""},
        {"underline_0", [](Report& r) { r.prn_underline(0); }, esc("-\0"s), esc("-\0"s), "", ""},
        {"master_select_5", [](Report& r) { r.prn_master_select(5); }, esc("!\x05"), esc("!\x05"), "", ""},
        {"orientation_1", [](Report& r) { r.prn_orientation(1); }, "", "", esc("&l1O"), ""},
        {"orientation_0", [](Report& r) { r.prn_orientation(0); }, "", "", esc("&l0O"), ""},
    };
    return cases;
}

// The bytes one primitive sends for a printer letter, on a screen report
// named "Ekran" (which is not exactly "E", so the codes come through).
std::string sent(const char* printer, const std::function<void(Report&)>& call) {
    // A new host and report for every call, so an attribute switched on by one case cannot leak
    // into the next.
    FakeReportHost host;
    host.dest = "Ekran";
    Report r(host, ReportSettings{printer, "", 0});
    // EXPECT and not ASSERT, since a fatal assertion needs a function returning void and this one
    // returns the bytes.
    EXPECT_EQ(r.report_open(), 0);
    host.console.clear();  // the 25 line feeds that clear the screen
    call(r);
    // Copied before the report is closed, so the result holds only what the call itself sent.
    std::string out = host.console;
    r.report_close_nofeed();
    return out;
}

TEST(PrinterCodes, EveryPrimitiveByPrinterType) {
    for (const PrimitiveCase& c : primitive_cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sent("E", c.call), c.epson);
        EXPECT_EQ(sent("I", c.call), c.ibm);
        EXPECT_EQ(sent("L", c.call), c.laser);
        EXPECT_EQ(sent("X", c.call), c.other);
        // An empty printer letter must behave like an unknown one: form feeds pass, attributes
        // send nothing.
        EXPECT_EQ(sent("", c.call), c.other);
    }
}

// Case matters: a capital switches an attribute on and its small letter switches it off. 'P' and
// 'T' choose superscript and subscript, and 'p' ends either. 'F' is a form feed, while 'f' and
// other unknown letters send nothing.
TEST(PrinterCodes, AttributeLettersOnEpson) {
    const struct {
        char letter;
        std::string bytes;
    } cases[] = {
        {'B', esc("E")},     {'b', esc("F")},     {'C', "\x0f"},       {'c', "\x12"},
        {'D', esc("W\x01")}, {'d', esc("W\0"s)},  {'E', esc("M")},     {'e', esc("P")},
        {'I', esc("4")},     {'i', esc("5")},     {'S', esc("G")},     {'s', esc("H")},
        {'U', esc("-\x01")}, {'u', esc("-\0"s)},  {'P', esc("S\0"s)},  {'T', esc("S\x01")},
        {'p', esc("T")},     {'F', "\f"},         {'x', ""},           {'f', ""},
        {'0', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("letter ") + c.letter);
        EXPECT_EQ(sent("E", [&](Report& r) { r.prn_attr(c.letter); }), c.bytes);
    }
}

// The letters go through the same printer choice as the primitives: 'D' is double width, which has
// no LaserJet code in the table above, so nothing is sent.
TEST(PrinterCodes, AttributeLettersOnLaserJet) {
    EXPECT_EQ(sent("L", [](Report& r) { r.prn_attr('B'); }), esc("(s3B"));
    EXPECT_EQ(sent("L", [](Report& r) { r.prn_attr('P'); }), esc("(s8.00V"));
    EXPECT_EQ(sent("L", [](Report& r) { r.prn_attr('D'); }), "");
}

// The heading switches on elite, condensed and subscript, ends its line, then switches them off in
// the same order. On "I" elite off and condensed off are the same byte, which is why \x12 is
// expected twice running.
TEST(PrinterCodes, FirmHeadingOnEachPrinter) {
    auto heading = [](Report& r) { r.print_firm_heading(); };
    EXPECT_EQ(sent("E", heading), esc("M") + "\x0f" + esc("S\x01") + "\n" + esc("P") + "\x12" + esc("T"));
    EXPECT_EQ(sent("I", heading), esc(":") + "\x0f" + esc("S\x01") + "\n" + "\x12" + "\x12" + esc("T"));
    EXPECT_EQ(sent("L", heading), esc("(s2T") + esc("(s16.00H") + esc("(s8.00V") + "\n" + esc("(s3T") +
                                      esc("(s10.00H") + esc("(s12.00V"));
    EXPECT_EQ(sent("X", heading), "\n");
}

// The exact destination "E" (or "e") is the screen without any control
// codes, not even form feeds; the text itself still comes through.
TEST(PrinterCodes, ExactlyEGetsNoCodes) {
    // The spaces around the letter are dropped before the comparison, so the padded form must
    // count as exactly "E" as well.
    for (const char* dest : {"E", "e", "  E  "}) {
        SCOPED_TRACE(dest);
        FakeReportHost host;
        host.dest = dest;
        Report r(host, ReportSettings{"E", "", 0});
        ASSERT_EQ(r.report_open(), 0);
        EXPECT_EQ(r.destination(), ReportDestination::Screen);
        host.console.clear();
        r.prn_bold(1);
        r.report_out("%s", "Tekst");
        r.prn_condensed(1);
        r.print_firm_heading();
        r.prn_attr('F');
        r.report_close();
        // What remains is the text and the line feed of the firm heading. Bold, condensed, the 'F'
        // form feed and the one report_close would send are all held back.
        EXPECT_EQ(host.console, "Tekst\n");
    }
}

TEST(PrinterCodes, NothingIsSentWhileNoReportIsOpen) {
    FakeReportHost host;
    host.dest = "Ekran";
    Report r(host, ReportSettings{"E", "", 0});
    // report_open is deliberately not called: output and close must then do nothing at all, so the
    // close may not even show its message or redraw the screen.
    r.prn_bold(1);
    r.report_out("x");
    r.report_close();
    EXPECT_TRUE(host.console.empty());
    EXPECT_TRUE(host.events.empty());
}

}  // namespace
}  // namespace knjiga
