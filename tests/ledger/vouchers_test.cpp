// The journal vouchers through the in-memory terminal: numbering per
// series, the account totals after add, edit and delete, the unbalanced
// warning, rows that cannot be posted, the account look-up of a line,
// closing an open item, copying a private voucher and the search.
#include "ledger_fixture.h"
#include "screen/keys.h"
#include "store/isam_codes.h"

namespace knjiga::test {
namespace {

// One row typed on the voucher form.
struct Row {
    std::string konto, opis, dug, pot;
};

class VouchersTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        seed({{"1200", "A", "KUPCI"}, {"2200", "A", "DOBAVLJACI"}, {"4000", "A", "TROSKOVI"}});
    }
    // The keys of the rows from the first row's account on; the cursor
    // stays in the last row (End saves from there).
    static std::string rows_keys(const std::vector<Row>& rows) {
        std::string k;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            if (i > 0) k += "<Enter>";
            k += r.konto + "<Enter><C-End>" + r.opis + "<Enter><Enter><Enter>" + r.dug + "<Enter>" + r.pot;
        }
        return k;
    }
    // A new voucher of that type with the proposed number and today's date.
    std::string new_voucher(const std::string& type, const std::vector<Row>& rows) {
        return type + "<Enter><Enter><Enter>napomena<Enter>" + rows_keys(rows) + "<End>";
    }
    void open_nalog() { ASSERT_EQ(screen.sm_form_display("nalog"), 0); }
    double dug(const std::string& konto) { return account(konto).number("s_dug"); }
    double pot(const std::string& konto) { return account(konto).number("s_pot"); }

    Vouchers& v = area->vouchers();
};

TEST_F(VouchersTest, SavingPostsEveryLineAndAddsToTheAccountTotals) {
    open_nalog();
    term.type(new_voucher("N", {{"1200", "kupac", "100", ""}, {"2200", "dobavljac", "", "100"}}));
    v.add();
    ASSERT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000001"}));
    EXPECT_EQ(vouchers()[0].text("n_date"), "150326");
    const auto p = postings();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].text("t_konto"), "1200");
    EXPECT_EQ(p[0].integer("t_rbr"), 1);
    EXPECT_EQ(p[1].integer("t_rbr"), 2);
    EXPECT_EQ(p[1].text("t_date"), "150326");
    EXPECT_EQ(p[1].text("t_ntip"), "N");
    EXPECT_EQ(p[1].text("t_opis"), "dobavljac");
    EXPECT_EQ(p[1].number("t_pot"), 100);
    EXPECT_EQ(dug("1200"), 100);
    EXPECT_EQ(pot("2200"), 100);
    EXPECT_EQ(field("t_saldo_dug"), "100.00");
    EXPECT_FALSE(term.ever_showed("GRESKA"));
}

TEST_F(VouchersTest, NumbersArePerSeriesWithNAndOSharingOne) {
    add_vouchers({{"N", "0000012", "010126"}, {"O", "0000015", "020126"}, {"P", "0000003", "030126"}});
    EXPECT_EQ(v.next_in_series("N"), 16);
    EXPECT_EQ(v.next_in_series("O"), 16);
    EXPECT_EQ(v.next_in_series(""), 16);
    EXPECT_EQ(v.next_in_series("P"), 4);
    area->on_files_opened();
    open_nalog();
    // F5 proposes again after the type changed.
    term.type("P<Enter><Enter><F5><Enter><Enter>" + rows_keys({{"1200", "x", "1", ""}, {"4000", "y", "", "1"}}) + "<End>");
    v.add();
    EXPECT_EQ(first_with(vouchers(), "nalog", "n_tip", "P").text("n_nalog"), "0000003");
    EXPECT_EQ(vouchers().size(), 4u);
    EXPECT_EQ(voucher_keys().back(), "P 0000004");
}

TEST_F(VouchersTest, AFullSeriesProposesNothing) {
    add_vouchers({{"P", "9999999", "010126"}});
    EXPECT_EQ(v.next_in_series("P"), 0);
    EXPECT_EQ(v.next_in_series("N"), 1);
    open_nalog();
    term.type("<F5> ");
    v.get_last_nalog("", true);
    EXPECT_TRUE(term.ever_showed(Vouchers::kMsgNoNumber));
}

TEST_F(VouchersTest, EditingTakesBackTheOldLinesAndPostsTheNewOnes) {
    open_nalog();
    term.type(new_voucher("N", {{"1200", "a", "100", ""}, {"2200", "b", "", "100"}}));
    v.add();
    // The first row's debit becomes 80, the second's credit too.
    term.type("<Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><C-End>80<Tab><Tab><Tab><Tab><Tab><Tab><Tab><C-End>80<End>");
    v.edit();
    EXPECT_EQ(dug("1200"), 80);
    EXPECT_EQ(pot("2200"), 80);
    EXPECT_EQ(postings().size(), 2u);
}

TEST_F(VouchersTest, ANewNumberMovesThePostingsAndKeepsTheTotals) {
    add_vouchers({{"N", "0000005", "010126"}});
    add_postings({{"N", "0000005", "010126", "1200", 1, 40, 0}, {"N", "0000005", "010126", "2200", 2, 0, 40}});
    ASSERT_EQ(accts.post("1200", 40, 0), 0);
    ASSERT_EQ(accts.post("2200", 0, 40), 0);
    area->on_files_opened();
    open_nalog();
    term.type("<Tab><C-End>0000007<End>");
    v.edit();
    EXPECT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000007"}));
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N 0000007 1200", "N 0000007 2200"}));
    EXPECT_EQ(dug("1200"), 40);
    EXPECT_EQ(pot("2200"), 40);
}

TEST_F(VouchersTest, DeletingTakesBackEveryPosting) {
    open_nalog();
    term.type(new_voucher("N", {{"1200", "a", "100", ""}, {"2200", "b", "", "100"}}));
    v.add();
    term.type("d");
    v.remove();
    EXPECT_TRUE(vouchers().empty());
    EXPECT_TRUE(postings().empty());
    EXPECT_EQ(dug("1200"), 0);
    EXPECT_EQ(pot("2200"), 0);
    EXPECT_EQ(field("n_nalog"), "");
}

TEST_F(VouchersTest, AnUnbalancedVoucherAsksAndIsSavedOnNo) {
    open_nalog();
    // d: back to input; End again; n: saved as it is.
    term.type(new_voucher("N", {{"1200", "a", "100", ""}, {"2200", "b", "", "90"}}) + "d<End>n");
    v.add();
    EXPECT_EQ(term.times_shown_while_waiting(Vouchers::kAskUnbalanced), 2);
    ASSERT_EQ(vouchers().size(), 1u);
    EXPECT_EQ(dug("1200"), 100);
    EXPECT_EQ(pot("2200"), 90);
    // Shown again, it warns.
    term.type(" ");
    open_nalog();
    EXPECT_TRUE(term.ever_showed(Vouchers::kMsgUnbalancedShown));
}

TEST_F(VouchersTest, RowsBelowAnEmptyAccountAreRefusedNotDropped) {
    open_nalog();
    // Rows 1, 2 and 4 with accounts; row 3 with an amount and no account
    // (leaving its empty account opens the search: Esc).
    std::string keys = "N<Enter><Enter><Enter><Enter>" +
                       rows_keys({{"1200", "a", "10", ""}, {"2200", "b", "", "10"}}) +
                       "<Enter><Tab><Esc><C-End>c<Tab><Tab><Tab>5<Enter><Enter>" + rows_keys({{"4000", "d", "", "5"}}) + "<End>";
    // The refusal, then Esc leaves the add.
    term.type(keys + " <Esc>");
    v.add();
    EXPECT_TRUE(term.ever_showed("Stavka 3 ima iznos bez konta"));
    EXPECT_TRUE(vouchers().empty());
    EXPECT_TRUE(postings().empty());
    EXPECT_EQ(dug("1200"), 0);
}

TEST_F(VouchersTest, AnEmptyRowBetweenPostingsIsRefused) {
    open_nalog();
    std::string keys = "N<Enter><Enter><Enter><Enter>" + rows_keys({{"1200", "a", "10", ""}}) +
                       "<Enter><Tab><Esc><Tab><Tab><Tab><Tab><Tab>" + rows_keys({{"2200", "b", "", "10"}}) + "<End>";
    term.type(keys + " <Esc>");
    v.add();
    EXPECT_TRUE(term.ever_showed("Prazan redak 2 izmedju stavki"));
    EXPECT_TRUE(vouchers().empty());
}

TEST_F(VouchersTest, AnAccountNotInTheChartOpensTheSearchAndEscEmptiesIt) {
    open_nalog();
    // 9999 is not in the chart: the search; Esc in it empties the account.
    term.type("N<Enter><Enter><Enter><Enter>9999<Enter><Esc><Esc>");
    v.add();
    EXPECT_TRUE(term.ever_showed("Unos polja za trazenje"));
    EXPECT_TRUE(vouchers().empty());

    // 99 again, this time an account is chosen from the search.
    term.type("N<Enter><Enter><Enter><Enter>99<Enter>4<End><Enter>x<Enter><Enter><Enter>7<Enter>" +
              std::string("<Enter>") + rows_keys({{"2200", "y", "", "7"}}) + "<End>");
    v.add();
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N 0000001 4000", "N 0000001 2200"}));
    EXPECT_EQ(dug("4000"), 7);
}

TEST_F(VouchersTest, AnAccountDeletedBeforeTheSaveIsRefused) {
    open_nalog();
    term.type("N<Enter><Enter><Enter><Enter>" + rows_keys({{"1200", "a", "10", ""}, {"4000", "b", "", "10"}}));
    // The account is deleted while the voucher is typed (the key script
    // runs the add; the deletion goes first here, after the look-up).
    RecordBuffer a = record(Account{"4000", "A"});
    screen.register_field_func("attach_n_fsklad", [&](int, const std::string&, int occ, int flags) {
        const int rc = v.attach_n_fsklad(occ, flags);
        if (occ == 2 && (flags & kReasonMask) != kReasonForm) {
            std::vector<unsigned char> key(kMaxKeyLength + 4, 0);
            isam.isam_make_key(file(kFsklad) + 1, a.data(), key.data());
            RecordBuffer r(find_record("fsklad"));
            if (isam.isam_get_eq(file(kFsklad) + 1, key.data(), r.data()) == 0) isam.isam_delete(file(kFsklad));
        }
        return rc;
    });
    term.type("<End> <Esc>");
    v.add();
    EXPECT_TRUE(term.ever_showed("Ne mogu knjiziti na konto 4000"));
    EXPECT_TRUE(vouchers().empty());
    EXPECT_EQ(dug("1200"), 0);
}

TEST_F(VouchersTest, ClosingAnOpenItemTurnsItIntoNormalAndStartsANewVoucher) {
    add_vouchers({{"O", "0000004", "010126", "otvoreno"}});
    add_postings({{"O", "0000004", "010126", "1200", 1, 40, 0}, {"O", "0000004", "010126", "2200", 2, 0, 40}});
    ASSERT_EQ(accts.post("1200", 40, 0), 0);
    ASSERT_EQ(accts.post("2200", 0, 40), 0);
    area->on_files_opened();
    open_nalog();
    // The question, then the new voucher's input: Esc leaves it.
    term.type("d");
    term.type("<Esc>");
    EXPECT_EQ(v.close_nalog(), 0);
    EXPECT_TRUE(term.ever_showed(Vouchers::kAskClose));
    EXPECT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000004"}));
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N 0000004 1200", "N 0000004 2200"}));
    EXPECT_EQ(dug("1200"), 40);
    EXPECT_EQ(pot("2200"), 40);
    // The new voucher's form had today's date.
    EXPECT_TRUE(term.ever_showed("150326"));

    // A normal voucher is not closed; a declined question changes nothing.
    EXPECT_EQ(v.close_nalog(), 2);
}

TEST_F(VouchersTest, ClosingIntoANumberThatExistsIsRefused) {
    add_vouchers({{"O", "0000004", "010126"}, {"N", "0000004", "020126"}});
    add_postings({{"O", "0000004", "010126", "1200", 1, 40, 0}, {"O", "0000004", "010126", "2200", 2, 0, 40}});
    area->on_files_opened();
    open_nalog();  // the last by key 1: O 0000004
    ASSERT_EQ(field("n_tip"), "O");
    term.type("n");
    EXPECT_EQ(v.close_nalog(), 1);
    term.type("d ");
    EXPECT_EQ(v.close_nalog(), 0);
    EXPECT_TRUE(term.ever_showed(Vouchers::kMsgDuplicateEdit));
    EXPECT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000004", "O 0000004"}));
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"O 0000004 1200", "O 0000004 2200"}));
}

TEST_F(VouchersTest, CopyingAPrivateVoucherKeepsItsRowsWithoutAccountsAndType) {
    add_vouchers({{"P", "0000001", "010126"}});
    add_postings({{"P", "0000001", "010126", "1200", 1, 25, 0}, {"P", "0000001", "010126", "2200", 2, 0, 25}});
    area->on_files_opened();
    open_nalog();
    // The type N, a new number (F5), and the two accounts.
    term.type("N<Enter><F5><Enter><Enter><Enter>4000<Enter><Enter><Enter><Enter><Enter><Enter>2200<End>");
    v.copy_nalog();
    EXPECT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000001", "P 0000001"}));
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N 0000001 4000", "N 0000001 2200", "P 0000001 1200",
                                                        "P 0000001 2200"}));
    EXPECT_EQ(dug("4000"), 25);
    EXPECT_EQ(pot("2200"), 25);
    EXPECT_EQ(v.voucher_entry_mode(), Vouchers::kPlain);

    // Kopir on the normal voucher now shown does nothing.
    const std::size_t reads = term.seen.size();
    EXPECT_EQ(v.copy_nalog(), 0);
    EXPECT_EQ(term.seen.size(), reads);
}

TEST_F(VouchersTest, SearchByNumberNeedsTheTypeAndPadsTheNumber) {
    add_vouchers({{"N", "0000012", "010126"}, {"O", "0000012", "020126"}, {"N", "0000013", "030126"}});
    area->on_files_opened();
    open_nalog();
    // Without a type: the message, the dialog stays; with O: found.
    term.type("12<End> <Tab><Tab>O<End><Enter>");
    EXPECT_EQ(v.find("^find_nalog"), 0);
    EXPECT_TRUE(term.ever_showed(Vouchers::kMsgSearchType));
    EXPECT_TRUE(term.ever_showed("0000012"));
    EXPECT_EQ(field("n_tip"), "O");
    EXPECT_EQ(field("n_nalog"), "0000012");
    EXPECT_EQ(field("n_date"), "020126");
}

}  // namespace
}  // namespace knjiga::test
