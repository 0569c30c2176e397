// Posting a document to the ledger: the voucher lines the document's lines
// give, from the voucher form ("Racun") and through the window f2_nalog
// after a document was saved; nothing is posted before the voucher is.
#include <sstream>

#include "ledger_fixture.h"

namespace knjiga::test {
namespace {

// One document line: quantity, price, discount %, dependent costs per
// unit, margin %, tax %, additional amount per unit.
struct DocLine {
    double kol, cijena, rabat, zt, marza, porez, pp;
};

RecordBuffer trans(const DocLine& l) {
    RecordBuffer r(find_record("trans"));
    r.set_number("t_kol", l.kol);
    r.set_number("t_cijena", l.cijena);
    r.set_number("t_rabat", l.rabat);
    r.set_number("t_zt", l.zt);
    r.set_number("t_marza", l.marza);
    r.set_number("t_porez", l.porez);
    r.set_number("t_pp", l.pp);
    return r;
}

// The document side as the ledger sees it: one document with its lines.
class FakeDocuments final : public InvoiceLookup {
public:
    std::string tip = "U", br = "      7", code = "ULAZ-7/26";
    std::vector<DocLine> lines;
    bool chooses = true;

    RecordBuffer header() const {
        RecordBuffer h(find_record("faktur"));
        h.set_text("f_tip", tip);
        h.set_text("f_br", br);
        h.set_text("f_dokum_cd", code);
        return h;
    }
    int choose_invoice(RecordBuffer* h) override {
        if (!chooses) return -1;
        h->copy_from(header());
        return 0;
    }
    int invoice_by_number(std::string_view, std::string_view, RecordBuffer*) override { return 101; }
    double doc_total(std::string_view, std::string_view) override { return 0; }
    int doc_lines(std::string_view t, std::string_view b, std::vector<RecordBuffer>* out) override {
        out->clear();
        if (t != tip || b != br) return 101;
        for (const DocLine& l : lines) out->push_back(trans(l));
        return out->empty() ? 101 : 0;
    }
};

const DocLine kExample = {2, 50.00, 10, 5.00, 20, 22, 0};

class InvoicePostingTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        lookups.invoice = &docs;
        seed({{"1200", "A"}, {"2200", "A"}, {"6600", "A"}});
    }
    // The screen the user saw when the voucher's input first asked for a key.
    std::string entry_screen() {
        for (const std::string& s : term.seen)
            if (s.find("Tip naloga:") != std::string::npos && s.find("150326") != std::string::npos) return s;
        return {};
    }
    // The voucher's rows on that screen: description, debit and credit as
    // the columns show them.
    static std::vector<std::string> rows_of(const std::string& screen_text) {
        std::vector<std::string> out;
        std::istringstream in(screen_text);
        std::string line;
        for (int n = 0; std::getline(in, line); ++n) {
            if (n < 7 || n > 18 || line.size() < 9) continue;
            line.resize(80, ' ');
            auto cut = [&](std::size_t at, std::size_t len) {
                std::string t = line.substr(at, len);
                const std::size_t b = t.find_first_not_of(' ');
                return b == std::string::npos ? std::string() : t.substr(b, t.find_last_not_of(' ') - b + 1);
            };
            if (cut(9, 23).empty()) continue;
            out.push_back(cut(9, 23) + "|" + cut(47, 15) + "|" + cut(63, 15));
        }
        return out;
    }
    FakeDocuments docs;
    InvoicePosting& posting = area->invoice_posting();
};

TEST(InvoiceComponents, TheExampleLineAndSums) {
    const auto c = InvoicePosting::components({trans(kExample)});
    EXPECT_DOUBLE_EQ(c.base, 90.00);
    EXPECT_DOUBLE_EQ(c.costs, 10.00);
    EXPECT_DOUBLE_EQ(c.margin, 20.00);
    EXPECT_NEAR(c.tax, 26.40, 1e-9);
    EXPECT_NEAR(c.total(), 146.40, 1e-9);
    // Two lines add up; the additional amount per unit goes to the tax.
    const auto d = InvoicePosting::components({trans(kExample), trans({3, 10, 0, 0, 0, 0, 0.5})});
    EXPECT_NEAR(d.base, 120.00, 1e-9);
    EXPECT_NEAR(d.tax, 27.90, 1e-9);
}

TEST_F(InvoicePostingTest, AnInputDocumentPutsTheTotalOnTheDebitSide) {
    docs.lines = {kExample};
    ASSERT_EQ(screen.sm_form_display("nalog"), 0);
    term.type("<Esc>");
    EXPECT_EQ(posting.take_faktur(), 0);
    const std::string s = entry_screen();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(rows_of(s), (std::vector<std::string>{"ULAZ-7/26|146.40|", "ULAZ-7/26||90.00", "ULAZ-7/26||10.00",
                                                    "ULAZ-7/26||20.00", "ULAZ-7/26||26.40"}));
    EXPECT_NE(s.find("Ukupno:           146.40          146.40"), std::string::npos) << s;
    // Esc: no voucher and no posting.
    EXPECT_TRUE(vouchers().empty());
    EXPECT_TRUE(postings().empty());
}

TEST_F(InvoicePostingTest, AnOutputDocumentTurnsTheSidesAndNamesEachLine) {
    docs.tip = "I";
    docs.lines = {kExample};
    ASSERT_EQ(screen.sm_form_display("nalog"), 0);
    term.type("<Esc>");
    posting.take_faktur();
    const std::string s = entry_screen();
    EXPECT_EQ(rows_of(s), (std::vector<std::string>{"Rn. br. ULAZ-7/26||146.40", "Rn. br. ULAZ-7/26|90.00|",
                                                    "Zav. tr. rn. ULAZ-7/26|10.00|", "Marza rn. ULAZ-7/26|20.00|",
                                                    "Porez rn. ULAZ-7/26|26.40|"}));
}

TEST_F(InvoicePostingTest, ZeroComponentsGetNoLine) {
    docs.lines = {{1, 100.00, 0, 0, 0, 25, 0}};
    ASSERT_EQ(screen.sm_form_display("nalog"), 0);
    term.type("<Esc>");
    posting.take_faktur();
    EXPECT_EQ(rows_of(entry_screen()),
              (std::vector<std::string>{"ULAZ-7/26|125.00|", "ULAZ-7/26||100.00", "ULAZ-7/26||25.00"}));
}

TEST_F(InvoicePostingTest, CancellingTheChoiceChangesNothing) {
    docs.chooses = false;
    ASSERT_EQ(screen.sm_form_display("nalog"), 0);
    EXPECT_EQ(posting.take_faktur(), -1);
    EXPECT_TRUE(vouchers().empty());
}

TEST_F(InvoicePostingTest, ADocumentWithoutLinesSaysSoAndTheFormStaysOpen) {
    ASSERT_EQ(screen.sm_form_display("nalog"), 0);
    term.type(" <Esc>");
    posting.take_faktur();
    EXPECT_TRUE(term.ever_showed("Ne mogu knjiziti na glavnu knjigu 101"));
    EXPECT_TRUE(postings().empty());
}

TEST_F(InvoicePostingTest, APostedDocumentThroughTheWindowGivesTheVoucherItsLines) {
    docs.lines = {{2, 50.00, 10, 0, 0, 22, 0}};  // base 90.00, tax 19.80
    ASSERT_EQ(screen.sm_form_display("fsklad"), 0);  // the form under the window
    // Type N, the proposed number, today's date, no remark; then the three
    // accounts, one per row, each row's other fields passed with Enter.
    term.type("N<Enter><Enter><Enter><Enter>"
              "6600<Enter><Enter><Enter><Enter><Enter><Enter>"
              "1200<Enter><Enter><Enter><Enter><Enter><Enter>"
              "2200<End>");
    EXPECT_EQ(posting.post_document(docs.header()), 0);
    EXPECT_EQ(screen.current_form_name(), "fsklad");
    EXPECT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000001"}));
    const std::vector<RecordBuffer> p = postings();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].text("t_konto"), "6600");
    EXPECT_DOUBLE_EQ(p[0].number("t_dug"), 109.80);
    EXPECT_EQ(p[1].text("t_konto"), "1200");
    EXPECT_DOUBLE_EQ(p[1].number("t_pot"), 90.00);
    EXPECT_EQ(p[2].text("t_konto"), "2200");
    EXPECT_DOUBLE_EQ(p[2].number("t_pot"), 19.80);
    for (const RecordBuffer& r : p) EXPECT_EQ(r.text("t_opis"), "ULAZ-7/26");
    EXPECT_DOUBLE_EQ(account("6600").number("s_dug"), 109.80);
}

TEST_F(InvoicePostingTest, EscInTheWindowPostsNothing) {
    docs.lines = {kExample};
    ASSERT_EQ(screen.sm_form_display("fsklad"), 0);
    term.type("<Esc>");
    posting.post_document(docs.header());
    EXPECT_EQ(screen.current_form_name(), "fsklad");
    EXPECT_TRUE(vouchers().empty());
    EXPECT_TRUE(postings().empty());
    EXPECT_DOUBLE_EQ(account("1200").number("s_pot"), 0);
}

}  // namespace
}  // namespace knjiga::test
