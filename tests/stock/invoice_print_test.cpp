// Invoice printing from description files: the copying engine on small
// description files (keywords, "$" attributes, row templates, totals, the
// tax recapitulation, ARTIKL widths, words and files of any length and
// bytes), print_faktur on the document form with the shipped description
// file against its golden file, and the shipped files in a new directory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "report/fake_report_host.h"
#include "reports_fixture.h"
#include "stock/description_files.h"
#include "stock/invoice_print.h"
#include "store/isam.h"
#include "store/key_value.h"

namespace knjiga::test {
namespace {

// The figures without a parameter here (r, z, m, f) are set by a test on the returned line, as the
// totals test does.
InvoiceLine line(const std::string& name, double q, double c, double p = 0, double tbr = 0) {
    InvoiceLine l;
    l.artikl = name;
    l.jm = "KOM";
    l.f.q = q;
    l.f.c = c;
    l.f.p = p;
    l.tbr = tbr;
    return l;
}

class DescriptionTest : public ::testing::Test {
protected:
    // Prints `dsc` with the given lines through the engine to a file; the
    // bytes written (without the closing form feed).
    std::string print(const std::string& dsc, const std::vector<InvoiceLine>& lines, const std::string& printer = "",
                      IssuedTotals issued = {}) {
        host.dest = dir.file("out.txt");
        Report report(host, ReportSettings{printer, "", 0});
        EXPECT_EQ(report.report_open(), 0);
        write_file(dir.file("in.dsc"), dsc);
        std::FILE* in = std::fopen(dir.file("in.dsc").c_str(), "rb");
        EXPECT_NE(in, nullptr);
        InvoiceHeader header{"      7", "I", "KUPAC d.d.", "150326", "Ilica 1", "ZAGREB", "R-7/26", "hvala", "2360000-1"};
        DescriptionPrinter printer_(report, header, [&lines](int occ, InvoiceLine* out) {
            if (occ < 1 || occ > static_cast<int>(lines.size())) return false;
            *out = lines[static_cast<std::size_t>(occ - 1)];
            return true;
        }, issued);
        message = printer_.run(in);
        std::fclose(in);
        report.report_close_nofeed();
        return read_file(dir.file("out.txt"));
    }
    TempDir dir;
    FakeReportHost host;
    std::string message;
};

// A document issued as an e-invoice prints the e-invoice's totals once
// every line is current (here 0.01 above the sum of the rounded lines);
// before that, and for a document not issued, the running sums.
TEST_F(DescriptionTest, AnIssuedDocumentPrintsTheEInvoicesTotals) {
    const std::vector<InvoiceLine> lines = {line("VIJAK", 1, 0.333, 25, 1), line("MATICA", 1, 0.333, 25, 1)};
    const std::string dsc = "RBR UKUPNOxCMP NOVIRED\nRBR NOVIRED\nKRAJRED\nUKUPNOxCM|PxUKUPNO|UKUPNOxCMP\n";
    IssuedTotals issued{true, 0.67, 0.17, 0.84};
    const std::string own = print(dsc, lines);
    const std::string e = print(dsc, lines, "", issued);
    EXPECT_NE(own.find("        0.66 |        0.18 |        0.84"), std::string::npos) << own;
    EXPECT_NE(e.find("        0.67 |        0.17 |        0.84"), std::string::npos) << e;
    // The first row's running total is the same on both.
    EXPECT_EQ(own.substr(0, own.find('\n')), e.substr(0, e.find('\n')));
}

// The texts are std::string and not const char* because a case may contain NUL bytes; such a case
// passes its length explicitly, or it would end at the first NUL.
struct CopyCase {
    const char* name;
    std::string dsc, want;
};

class DescriptionCopyTest : public DescriptionTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(DescriptionCopyTest, PrintsWhatTheFileSays) {
    // The amounts expected in line_amounts come from this line: 2 x 10.5 = 21.00, 22 % of it is
    // 4.62 and together they make 25.62.
    const std::vector<InvoiceLine> lines = {line("VIJAK", 2, 10.5, 22, 1)};
    EXPECT_EQ(print(GetParam().dsc, lines), GetParam().want);
    EXPECT_EQ(message, "");
}

// A keyword counts only as a whole word in upper case: BROJx and xBROJ are copied as text, while a
// comma or "|" ends a word, as in "NAZIV,". Each case name becomes part of a test name, so it must
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keywords, DescriptionCopyTest,
    ::testing::Values(
        CopyCase{"no_keywords", "Obican tekst, bez kljucnih rijeci.\n\xb3\xc4\xc4\xb3 {}[]^~\x80\xff\n",
                 "Obican tekst, bez kljucnih rijeci.\n\xb3\xc4\xc4\xb3 {}[]^~\x80\xff\n"},
        CopyCase{"header", "Racun BROJ TIP\nNAZIV, ADRESA1 ADRESA2\nDATUM BRDOK ZIRO NAPOMENA\n",
                 "Racun       7 I\nKUPAC d.d., Ilica 1 ZAGREB\n150326 R-7/26 2360000-1 hvala\n"},
        CopyCase{"case_matters", "broj Broj BROJx xBROJ\n", "broj Broj BROJx xBROJ\n"},
        CopyCase{"keyword_as_the_last_bytes", "Racun BROJ", "Racun       7"},
        CopyCase{"line_amounts", "RBR|KOL|JM|CIJENA|VRIJEDxC|VRIJEDxCMP|IZNOSP|POREZ|P1|TARIFNI\n",
                 "   1|   2.000|KOM  |    10.50 |      21.00 |      25.62 |     4.62 |22.00|22.00| 1.0\n"},
        CopyCase{"two_real_decimals", "PP\n", "  0.00\n"},
        CopyCase{"dollar_at_the_end", "ab$", "ab"},
        CopyCase{"nul_bytes_pass", std::string("a\0b BROJ\n", 9), std::string("a\0b       7\n", 12)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DescriptionTest, DollarSwitchesAPrintAttributeAndWritesNothing) {
    // The expected literals are split after \x1b because E and F are hex digits and would
    // otherwise be read as part of the escape. $Q stands for no attribute here, yet both of its
    // characters are dropped.
    EXPECT_EQ(print("$Bdebelo$b tanko$Q\n", {}, "E"), "\x1b" "Edebelo\x1b" "F tanko\n");
    EXPECT_EQ(print("$Bdebelo$b\n", {}, ""), "debelo\n");
}

TEST_F(DescriptionTest, RowTemplatesPrintTheLinesAndSkipTheRestUpToKrajred) {
    const std::string dsc =
        "RBR ARTIKL 6|KOL\n"
        "NOVIRED RBR ARTIKL 6|KOL\n"
        "NOVIRED RBR ARTIKL 6|KOL\n"
        "NOVIRED RBR ARTIKL 6|KOL\n"
        "NOVIRED RBR ARTIKL 6|KOL\n"
        "NOVIRED KRAJRED=\nUKUPNO\n";
    const std::string out = print(dsc, {line("VIJAK M8 DUGI", 2, 1), line("MATICA", 3, 2)});
    EXPECT_EQ(out,
              "   1 VIJAK |   2.000\n"
              "    2 MATICA|   3.000\n"
              "=\n"
              "        8.00 \n");
}

TEST_F(DescriptionTest, TotalsCountOnlyTheLinesMadeCurrent) {
    // The price part and the dependent cost are discounted together.
    InvoiceLine a = line("A", 2, 10, 22, 1);
    // With these figures g is 2 x (10 + 1) = 22, and the fixed tax in t is 2 x 0.5 = 1. line_value
    // in the pricing test leaves the cost out of the discount and gets 30.28 from the same
    // figures, where 29.99 is expected here, so the two expectations can't be exchanged. The
    // second UKUPNO adds the 100 of line B only after NOVIRED has made it current.
    a.f.r = 10;
    a.f.z = 1;
    a.f.m = 20;
    a.f.f = 0.5;
    const std::string dsc =
        "UKUPNO|UKUPNOxN|UKUPNOxCM|UKUPNOxCMP|MxUKUPNO|RxUKUPNO|PxUKUPNO\n"
        "NOVIRED UKUPNO\n";
    // g = 22, d = 2.2, h = 19.8, o = 3.96, t = 23.76*0.22 + 1 = 6.2272
    EXPECT_EQ(print(dsc, {a, line("B", 1, 100)}),
              "       19.80 |       22.00 |       23.76 |       29.99 |        3.96 |        2.20 |        6.23 \n"
              "       119.80 \n");
}

// Value divided by quantity would be 0 / 0 here and print as nan; the expected result is 0.00 in
// all three columns, although the price is 5.
TEST_F(DescriptionTest, UnitPricesOfALineWithoutQuantityDivideByAlmostZero) {
    EXPECT_EQ(print("CIJENAxM|CIJENAxMP|CIJENAxP\n", {line("A", 0, 5, 22, 1)}), "     0.00 |     0.00 |     0.00 \n");
}

TEST_F(DescriptionTest, TariffsOnePointFiveAndOnePointNineShareTheSlotOfOne) {
    // The first row only steps through both lines so that their tax is added up: 22 + 7.26 = 29.26
    // under tariff 1. NOVITARIFNI then moves to an unused slot, where number and amount each print
    // as 11 blanks, although a used number takes three columns.
    const std::string dsc =
        "NOVIRED NOVIRED KRAJRED\n"
        "TARIFNIN|TARIFNI1U|TARIFNI2U|TARIFNIU\n"
        "NOVITARIFNI TARIFNIN|TARIFNIU\n";
    const std::string out = print(dsc, {line("A", 1, 100, 22, 1.5), line("B", 1, 33, 22, 1.9)});
    // The blank after the first NOVIRED is written; the rest up to KRAJRED
    // is skipped.
    EXPECT_EQ(out, " \n" + std::string("  1|      29.26|       0.00|      29.26\n") + " " + std::string(11, ' ') + "|" +
                       std::string(11, ' ') + "\n");
}

// 7.26 of tax shows as 7.26, not as 7.30.
TEST_F(DescriptionTest, RecapitulationAmountsHaveTwoRealDecimals) {
    // The 1 in TARIFNI1U is not the tariff's number: this line has tariff 5 and its tax, 22 % of
    // 33, still appears there.
    EXPECT_EQ(print("TARIFNI1U\n", {line("A", 1, 33, 22, 5)}), "       7.26\n");
}

// 0.5 is cut to 0, and 0 is a real tariff with its own row, so a zero number must not be taken for
// an unused slot.
TEST_F(DescriptionTest, ATariffBelowOneIsRecapitulatedAsTariffZero) {
    const std::string dsc = "NOVIRED NOVIRED KRAJRED\n"
                            "TARIFNIN TARIFNIU\nNOVITARIFNI TARIFNIN TARIFNIU\n";
    EXPECT_EQ(print(dsc, {line("A", 1, 100, 10, 0.5), line("B", 1, 100, 22, 2)}),
              " \n  0       10.00\n   2       22.00\n");
}

TEST_F(DescriptionTest, NovitarifniPastTheFiftySlotsPrintsEmptySlots) {
    std::string dsc;
    // Each keyword leaves just its following blank in the output, hence the 70 blanks expected.
    // Stepping 70 times runs beyond the 50 slots and must read nothing there.
    for (int i = 0; i < 70; ++i) dsc += "NOVITARIFNI ";
    dsc += "|TARIFNIN|TARIFNIU|\n";
    const std::string out = print(dsc, {line("A", 1, 100, 22, 1)});
    EXPECT_EQ(out, std::string(70, ' ') + "|" + std::string(11, ' ') + "|" + std::string(11, ' ') + "|\n");
}

// A name is padded or cut to the width: 12 adds three blanks, 3 leaves "MAT". The 20-digit width
// exceeds even 64 bits, so reading it must not overflow; 255 columns are the 9 of the name and 246
// blanks.
TEST_F(DescriptionTest, ArtiklWidths) {
    const std::vector<InvoiceLine> lines = {line("MATICA M8", 1, 1)};
    EXPECT_EQ(print("[ARTIKL 12]\n", lines), "[MATICA M8   ]\n");
    EXPECT_EQ(print("[ARTIKL 3]\n", lines), "[MAT]\n");
    // Two blanks: the width word is empty (0) and 30 is an ordinary word.
    EXPECT_EQ(print("[ARTIKL  30]\n", lines), "[ 30]\n");
    // A width past any page is held at 255 columns.
    EXPECT_EQ(print("[ARTIKL 99999999999999999999]", lines), "[MATICA M8" + std::string(246, ' ') + "]");
    EXPECT_EQ(message, "");
}

// Text copied before the fault stays in the output. A single blank at the end of the file still
// counts as no width, whereas two blanks in the widths test give width 0 and no message.
TEST_F(DescriptionTest, ArtiklWithoutAWidthStopsTheCopyWithItsMessage) {
    const std::vector<InvoiceLine> lines = {line("MATICA", 1, 1)};
    EXPECT_EQ(print("prije ARTIKL", lines), "prije ");
    EXPECT_EQ(message, "Nema specifikacije velicine polja za Naziv artikla!");
    EXPECT_EQ(print("prije ARTIKL ", lines), "prije ");
    EXPECT_EQ(message, "Nema specifikacije velicine polja za Naziv artikla!");
}

TEST_F(DescriptionTest, WordsAndLinesOfAnyLength) {
    const std::string word(5000, 'A');
    const std::string long_line(100000, '-');
    // A keyword at the end of a long word is part of that word.
    EXPECT_EQ(print(word + "BROJ " + long_line + " BROJ\n", {}), word + "BROJ " + long_line + "       7\n");
}

// Files of random bytes with keywords, attributes and widths mixed in: no
// crash, no hang, and the copy ends.
TEST_F(DescriptionTest, AnyBytesInAnyOrder) {
    const char* pieces[] = {"NOVIRED", "KRAJRED", "NOVITARIFNI", "TARIFNIU", "ARTIKL ", "ARTIKL", "$", "$B", "BROJ",
                            "RBR", "UKUPNOxCMP", "99999999999", " ", "\n", "\0", "\xff", "ARTIKL 40", "CIJENAxMP"};
    std::uint32_t seed = 7;
    // The seed is fixed, so a failure can be repeated. Unsigned arithmetic wraps by definition.
    // The low bits of such a generator repeat quickly, so bytes and piece numbers are taken from
    // higher bits.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    std::vector<InvoiceLine> lines;
    for (int i = 0; i < 60; ++i) lines.push_back(line("A" + std::to_string(i), i, 1.5, 22, i % 7));
    for (int file = 0; file < 200; ++file) {
        std::string dsc;
        const int n = static_cast<int>(next() % 200);
        for (int i = 0; i < n; ++i) {
            if (next() % 3 == 0)
                dsc.push_back(static_cast<char>(next() >> 16));
            else
                dsc += std::string(pieces[(next() >> 8) % (sizeof pieces / sizeof *pieces)], 0, 11);
        }
        const std::string out = print(dsc, lines);
        // One keyword can grow to 255 columns, so the limit is generous per input byte; the + 1
        // lets an empty description with empty output pass.
        EXPECT_LT(out.size(), dsc.size() * 300 + 1) << file;
    }
}

// --- the shipped examples tell the truth about their figures ----------------------------

// The number after `label` in the printout (0 and a failure when missing).
double amount_after(const std::string& out, const std::string& label) {
    const std::size_t at = out.find(label);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << label << " in\n" << out;
        return 0;
    }
    return std::strtod(out.c_str() + at + label.size(), nullptr);
}

// The numbers of the printed row that names the article, after its name.
std::vector<double> row_numbers(const std::string& out, const std::string& name) {
    std::vector<double> v;
    const std::size_t at = out.find(name);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no row of " << name << " in\n" << out;
        return v;
    }
    const std::string row = out.substr(at + name.size(), out.find('\n', at) - at - name.size());
    const char* p = row.c_str();
    for (;;) {
        char* end = nullptr;
        const double d = std::strtod(p, &end);
        if (end == p) {
            if (*p == '\0') break;
            ++p;  // the unit
            continue;
        }
        v.push_back(d);
        p = end;
    }
    return v;
}

class ShippedDescriptionTest : public DescriptionTest {
protected:
    std::string shipped(const std::string& name) {
        TempDir d;
        EXPECT_EQ(install_description_files(d.path()), 3);
        return d.read(name);
    }
    // A name of 40 characters; dependent cost, discount, margin and tax on
    // one line, margin and tax alone on the other.
    static std::vector<InvoiceLine> lines() {
        InvoiceLine a = line(kLong, 10, 4, 25, 1);
        a.f.r = 10;
        a.f.z = 0.5;
        a.f.m = 20;
        InvoiceLine b = line("MATICA M8", 100, 1.25, 25, 1);
        b.f.m = 35;
        return {a, b};
    }
    static constexpr const char* kLong = "VIJAK S UPUSTENOM GLAVOM M8X40 POCINCANI";
};

TEST_F(ShippedDescriptionTest, TheIncomingInvoicesBaseTaxAndGrossTakeTheMarginAlike) {
    const std::string out = print(shipped("racun_U.dsc"), lines());
    const double cost = amount_after(out, "Nabavna vrijednost:"), margin = amount_after(out, "Marza:");
    const double base = amount_after(out, "Ukupno bez poreza:"), tax = amount_after(out, "Porez:");
    const double gross = amount_after(out, "Ukupno s porezom:");
    // Line 1: (40 + 5) less 10 % = 40.50, margin 8.10, tax 12.15;
    // line 2: 125.00, margin 43.75, tax 42.19.
    EXPECT_NEAR(cost, 165.50, 0.001);
    EXPECT_NEAR(cost + margin, base, 0.001);
    EXPECT_NEAR(base + tax, gross, 0.001);
    EXPECT_NEAR(gross, 48.60 + 12.15 + 168.75 + 42.19, 0.001);
    // Each row: price, cost, discount, margin, tax rate, base, tax, gross.
    const std::vector<double> a = row_numbers(out, kLong), b = row_numbers(out, "MATICA M8");
    ASSERT_EQ(a.size(), 9u) << out;  // the quantity first
    ASSERT_EQ(b.size(), 9u) << out;
    EXPECT_NEAR(a[6] + b[6], base, 0.001);
    EXPECT_NEAR(a[7] + b[7], tax, 0.011);
    EXPECT_NEAR(a[8] + b[8], gross, 0.011);
    EXPECT_NEAR(a[6] + a[7], a[8], 0.011);
}

TEST_F(ShippedDescriptionTest, TheOutgoingInvoicesPriceIsAfterTheDiscountAndTheRowsAddUp) {
    const std::string out = print(shipped("racun_I.dsc"), lines());
    EXPECT_NE(out.find("Cijena po"), std::string::npos);
    EXPECT_NE(out.find("rabatu"), std::string::npos);
    const double base = amount_after(out, "Ukupno bez poreza:"), tax = amount_after(out, "Porez:");
    EXPECT_NEAR(base + tax, amount_after(out, "Ukupno za platiti:"), 0.001);
    // Each row: quantity, discount, price after it, tax rate, amount: the
    // amount is the quantity times the price, the discount not taken again.
    double sum = 0;
    for (const char* name : {kLong, "MATICA M8"}) {
        const std::vector<double> r = row_numbers(out, name);
        ASSERT_EQ(r.size(), 5u) << out;
        EXPECT_NEAR(r[0] * r[2], r[4], 0.005 * r[0]) << name;
        sum += r[4];
    }
    EXPECT_NEAR(sum, base, 0.001);
}

TEST_F(ShippedDescriptionTest, TheCalculationNamesTheValueWithDependentCostsAsSuch) {
    const std::string out = print(shipped("racun_C.dsc"), lines());
    EXPECT_EQ(out.find("Fakturna vrijednost"), std::string::npos);
    const double with_costs = amount_after(out, "Vrijednost sa zav. troskovima:");
    const double discount = amount_after(out, "Rabat:"), cost = amount_after(out, "Nabavna vrijednost:");
    const double margin = amount_after(out, "Marza:"), net = amount_after(out, "Prodajna bez poreza:");
    const double tax = amount_after(out, "Porez:"), gross = amount_after(out, "Prodajna s porezom:");
    EXPECT_NEAR(with_costs, 45 + 125, 0.001);  // the price value 40 + 125 and the costs 5
    EXPECT_NEAR(with_costs - discount, cost, 0.001);
    EXPECT_NEAR(cost + margin, net, 0.001);
    EXPECT_NEAR(net + tax, gross, 0.001);
    // Each row: quantity, price, cost, discount, margin, tax rate, retail
    // unit price, retail value.
    double sum = 0;
    for (const char* name : {kLong, "MATICA M8"}) {
        const std::vector<double> r = row_numbers(out, name);
        ASSERT_EQ(r.size(), 8u) << out;
        EXPECT_NEAR(r[0] * r[6], r[7], 0.005 * r[0]) << name;
        sum += r[7];
    }
    EXPECT_NEAR(sum, gross, 0.011);
}

TEST_F(ShippedDescriptionTest, NamesPrintInFullInCondensedTables) {
    for (const std::string& file : shipped_description_files()) {
        const std::string out = print(shipped(file), lines(), "E");  // an Epson printer
        EXPECT_NE(out.find(std::string(kLong) + " "), std::string::npos) << file;
        // The table in condensed print (Epson SI ... DC2), the rest not.
        const std::size_t on = out.find('\x0f'), off = out.find('\x12');
        ASSERT_NE(on, std::string::npos) << file;
        ASSERT_NE(off, std::string::npos) << file;
        EXPECT_LT(on, out.find(kLong)) << file;
        EXPECT_GT(off, out.find("MATICA M8")) << file;
        EXPECT_LT(off, out.find("Porez:")) << file;
    }
}

// --- print_faktur on the document form ------------------------------------------------

class PrintFakturTest : public ReportsFixture {
protected:
    // Shows the document of that type and number on the form.
    void show(const std::string& type, int number) {
        char br[16];
        std::snprintf(br, sizeof br, "%7d", number);
        RecordBuffer h(find_record("faktur"));
        h.set_text("f_tip", type);
        h.set_text("f_br", br);
        std::vector<unsigned char> value(kMaxKeyLength + 4, 0);
        const int key = defs[kFaktur].file_no + 3;
        ASSERT_GT(isam.isam_make_key(key, h.data(), value.data()), 0);
        ASSERT_EQ(isam.isam_get_eq(key, value.data(), h), 0);
        ASSERT_EQ(screen.sm_form_display("faktur"), 0);
    }
};

TEST_F(PrintFakturTest, TheShippedOutgoingInvoiceMatchesItsGoldenFile) {
    seed();
    show("I", 1);
    // The letter is proposed from the type: Enter keeps it.
    term.type("<Enter>racun.txt<End>");
    EXPECT_EQ(stock().invoice_print().print_faktur(), 0);
    const std::string want = golden("racun_I.txt");
    // Without this, an empty golden text would match an empty printout.
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(dir.read("racun.txt"), want);
}

TEST_F(PrintFakturTest, AMissingDescriptionFileIsNamedAfterTheDestinationIsClosed) {
    seed();
    show("I", 1);
    // Ctrl-End clears the proposed letter so that Q replaces it, and the last blank answers the
    // error message. The keys are queued first because print_faktur reads them while it runs.
    term.type("<C-End>Q<Enter>racun.txt<End> ");
    EXPECT_EQ(stock().invoice_print().print_faktur(), 0);
    EXPECT_TRUE(term.ever_showed("Ne mogu otvoriti datoteku racun_Q.dsc !"));
    EXPECT_EQ(dir.read("racun.txt"), "\f");
}

TEST_F(PrintFakturTest, ATypedDestinationReplacesTheLastOne) {
    seed();
    show("I", 1);
    term.type("C<Enter>rn9.utf<End>");
    EXPECT_EQ(stock().invoice_print().print_faktur(), 0);
    ASSERT_TRUE(dir.exists("rn9.utf"));
    // The window offers rn9.utf again; ab.pdf typed over it is the name.
    term.type("C<Enter>ab.pdf<End>");
    EXPECT_EQ(stock().invoice_print().print_faktur(), 0);
    EXPECT_FALSE(dir.exists("ab.pdff"));
    ASSERT_TRUE(dir.exists("ab.pdf"));
    EXPECT_EQ(dir.read("ab.pdf").substr(0, 5), "%PDF-");
}

TEST_F(PrintFakturTest, EscLeavesWithoutPrinting) {
    seed();
    show("I", 1);
    // The file name is already typed when Esc comes, so this also shows that the destination is
    // not created before the form is confirmed.
    term.type("<Enter>racun.txt<Esc>");
    EXPECT_EQ(stock().invoice_print().print_faktur(), 0);
    EXPECT_FALSE(dir.exists("racun.txt"));
}

TEST(DescriptionFiles, ANewDirectoryGetsTheShippedFilesAndAUsersFileIsNeverReplaced) {
    TempDir dir;
    // The result is the number of files written: 3 in an empty directory, 0 once they are there.
    EXPECT_EQ(install_description_files(dir.path()), 3);
    for (const std::string& name : shipped_description_files()) EXPECT_TRUE(dir.exists(name)) << name;
    EXPECT_EQ(shipped_description_files().size(), 3u);
    dir.write("racun_I.dsc", "moj racun\n");
    EXPECT_EQ(install_description_files(dir.path()), 0);
    EXPECT_EQ(dir.read("racun_I.dsc"), "moj racun\n");

    // One description file of the user's own, even with its name in upper case, is enough for the
    // directory to be left alone.
    TempDir own;
    own.write("RACUN_X.DSC", "vlastiti\n");
    EXPECT_EQ(install_description_files(own.path()), 0);
    EXPECT_FALSE(own.exists("racun_I.dsc"));
}

}  // namespace
}  // namespace knjiga::test
