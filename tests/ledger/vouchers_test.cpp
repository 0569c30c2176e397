// The journal vouchers through the in-memory terminal: numbering per
// series, the account totals after add, edit and delete, the unbalanced
// warning, rows that cannot be posted, the account look-up of a line,
// closing an open item, copying a private voucher and the search.
#include "app/function_registry.h"
#include "app/lookups.h"
#include "common/pg_database.h"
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
    // A voucher on file whose two postings (40.00 from 1200 to 2200) are in
    // the totals, shown on the form.
    void posted_voucher(const std::string& type, const std::string& number) {
        add_vouchers({{type, number, "010126"}});
        add_postings({{type, number, "010126", "1200", 1, 40, 0}, {type, number, "010126", "2200", 2, 0, 40}});
        ASSERT_EQ(accts.post("1200", 40, 0), 0);
        ASSERT_EQ(accts.post("2200", 0, 40), 0);
        area->on_files_opened();
        open_nalog();
    }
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

// On a server: while this clerk types a voucher under the proposed number,
// another seat saves one under it; the save draws the next number and
// goes through, with its postings, and no duplicate is shown.
class VouchersOnServer : public VouchersTest {
protected:
    void SetUp() override {
        ASSERT_EQ(open_store(isam, Backend::kServer, &db), 0);
        VouchersTest::SetUp();
    }
    PgDatabase db;
};

TEST_F(VouchersOnServer, ANumberAnotherSeatTookIsDrawnAgainAtTheSave) {
    open_nalog();
    term.when_shown("0000001", [this] {
        Isam other(".");
        std::string why;
        ASSERT_EQ(other.isam_connect(db.conninfo(), &why), 0) << why;
        std::vector<FileDef> d = make_file_defs();
        ASSERT_EQ(other.isam_open_files(d[kNalog]), 0);
        ASSERT_EQ(other.isam_add(d[kNalog].file_no, record(Voucher{"N", "0000001", "010126"})), 0);
    });
    term.type(new_voucher("N", {{"1200", "kupac", "100", ""}, {"2200", "dobavljac", "", "100"}}));
    v.add();
    EXPECT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000001", "N 0000002"}));
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N 0000002 1200", "N 0000002 2200"}));
    EXPECT_FALSE(term.ever_showed(Vouchers::kMsgDuplicateAdd));
    EXPECT_EQ(dug("1200"), 100);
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

TEST_F(VouchersTest, ANumberTypedAsDigitsIsStoredWithSevenDigits) {
    open_nalog();
    term.type("N<Enter><C-End>12<Enter><Enter><Enter>" + rows_keys({{"1200", "a", "1", ""}, {"2200", "b", "", "1"}}) +
              "<End>");
    v.add();
    EXPECT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000012"}));
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N 0000012 1200", "N 0000012 2200"}));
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
    posted_voucher("N", "0000005");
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

TEST_F(VouchersTest, AfterTheUnbalancedQuestionCtrlEndErasesTheAmountTheCursorIsOn) {
    open_nalog();
    // End on the credit of 90: the question; d goes back to it, Ctrl-End
    // erases all of it (the cursor rests at its right edge), 100 is typed.
    term.type(new_voucher("N", {{"1200", "a", "100", ""}, {"2200", "b", "", "90"}}) + "d<C-End>100<End>");
    v.add();
    EXPECT_EQ(term.times_shown_while_waiting(Vouchers::kAskUnbalanced), 1);
    ASSERT_EQ(vouchers().size(), 1u);
    EXPECT_EQ(pot("2200"), 100);
}

TEST_F(VouchersTest, RowsBelowAnEmptyAccountAreRefusedNotDropped) {
    open_nalog();
    // Rows 1, 2 and 4 with accounts; row 3 with an amount and no account
    // (leaving its empty account opens the search: Esc).
    std::string keys = "N<Enter><Enter><Enter><Enter>" +
                       rows_keys({{"1200", "a", "10", ""}, {"2200", "b", "", "10"}}) +
                       "<Enter><Tab><Esc><C-End>c<Tab><Tab><Tab>5<Enter><Enter>" + rows_keys({{"4000", "d", "", "5"}}) + "<End>";
    // The refusal, then Esc leaves the add.
    term.type(keys + " <Esc>d");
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
    term.type(keys + " <Esc>d");
    v.add();
    EXPECT_TRUE(term.ever_showed("Prazan redak 2 izmedju stavki"));
    EXPECT_TRUE(vouchers().empty());
}

TEST_F(VouchersTest, AnAccountNotInTheChartOpensTheSearchAndEscEmptiesIt) {
    open_nalog();
    // 9999 is not in the chart: the search; Esc in it empties the account.
    term.type("N<Enter><Enter><Enter><Enter>9999<Enter><Esc><Esc>d");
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
            if (isam.isam_get_eq(file(kFsklad) + 1, key.data(), r) == 0) isam.isam_delete(file(kFsklad));
        }
        return rc;
    });
    term.type("<End> <Esc>d");
    v.add();
    EXPECT_TRUE(term.ever_showed("Ne mogu knjiziti na konto 4000"));
    EXPECT_TRUE(vouchers().empty());
    EXPECT_EQ(dug("1200"), 0);
}

// The address book as a look-up: partner 000007 exists; the search offers
// 000042, or the user gives up.
class FakePartners final : public PartnerLookup {
public:
    bool give_up = false;
    std::vector<std::string> asked;
    int lookup_partner(const PartnerFields&, int) override { return 0; }
    int check_partner_code(std::string* code) override {
        asked.push_back(*code);
        if (*code == "000007") return 0;
        if (give_up) {
            code->clear();
            return -1;
        }
        *code = "000042";
        return 0;
    }
    int choose_partner(RecordBuffer*) override { return -1; }
    int partner_by_code(std::string_view, RecordBuffer*) override { return kIsamEnd; }
};

TEST_F(VouchersTest, APartnerCodeIsCheckedInTheAddressBookAndADescriptionCarriesDown) {
    FakePartners partners;
    lookups.partner = &partners;
    open_nalog();
    // Row 1: partner 000007 (found); row 2: no description of its own and
    // partner 5, replaced by the search's choice.
    term.type("N<Enter><Enter><Enter><Enter>1200<Enter><C-End>opis<Enter>000007<Enter><Enter>10<Enter><Enter>"
              "2200<Enter><Enter>5<Enter><Enter><Enter>10<End>");
    v.add();
    const auto p = postings();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].text("t_kupdob_cd"), "000007");
    EXPECT_EQ(p[1].text("t_kupdob_cd"), "000042");
    EXPECT_EQ(p[1].text("t_opis"), "opis");
    EXPECT_EQ(partners.asked, (std::vector<std::string>{"000007", "5"}));

    // Given up: the code is emptied.
    partners.give_up = true;
    term.type("<Tab><Tab><Tab><Tab><Tab><Tab><C-End>9<Enter><End>");
    v.edit();
    EXPECT_EQ(postings()[0].text("t_kupdob_cd"), "");
    lookups.partner = nullptr;
}

TEST_F(VouchersTest, AVoucherFromAnInvoiceIsFilledByTheInvoicePosting) {
    int filled = 0;
    v.set_invoice_filler([&] {
        ++filled;
        screen.sm_field_put_occ("t_konto", 1, "1200");
        screen.sm_field_put_double("t_dug", 1, 12.5);
        screen.sm_field_put_occ("t_konto", 2, "4000");
        screen.sm_field_put_double("t_pot", 2, 12.5);
    });
    open_nalog();
    v.set_voucher_entry_mode(Vouchers::kFromInvoice);
    term.type("N<Enter><End>");
    v.add();
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(v.voucher_entry_mode(), Vouchers::kPlain);
    EXPECT_EQ(dug("1200"), 12.5);
    EXPECT_EQ(pot("4000"), 12.5);
}

TEST_F(VouchersTest, DeletingAVoucherWhoseAccountWasDeletedSaysSoAndGoesOn) {
    posted_voucher("N", "0000003");
    std::vector<unsigned char> key(kMaxKeyLength + 4, 0);
    RecordBuffer a = record(Account{"2200", "A"});
    isam.isam_make_key(file(kFsklad) + 1, a.data(), key.data());
    ASSERT_EQ(isam.isam_get_eq(file(kFsklad) + 1, key.data(), a), 0);
    ASSERT_EQ(isam.isam_delete(file(kFsklad)), 0);
    term.type("d ");
    v.remove();
    EXPECT_TRUE(term.ever_showed("Ne mogu pronaci konto 2200"));
    EXPECT_TRUE(vouchers().empty());
    EXPECT_TRUE(postings().empty());
    EXPECT_EQ(dug("1200"), 0);
}

TEST_F(VouchersTest, ClosingAnOpenItemTurnsItIntoNormalAndStartsANewVoucher) {
    posted_voucher("O", "0000004");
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

    // By date: the list starts at the first voucher of that date or later,
    // and browsing then follows the dates.
    term.type("<C-End><Tab><C-End>030126<Tab><C-End><End><Enter>");
    EXPECT_EQ(v.find("^find_nalog"), 0);
    EXPECT_EQ(field("n_nalog"), "0000013");
    EXPECT_EQ(v.browse_key(), file(kNalog) + 2);
    v.prev();
    EXPECT_EQ(field("n_tip"), "O");
}

TEST_F(VouchersTest, SearchKeepsItsLastTextAndTypingReplacesIt) {
    add_vouchers({{"O", "0000001", "010126"}, {"O", "0000010", "020126"}});
    area->on_files_opened();
    open_nalog();
    term.type("10<Tab><Tab>O<End><Enter>");
    EXPECT_EQ(v.find("^find_nalog"), 0);
    EXPECT_EQ(field("n_nalog"), "0000010");
    // The dialog offers 0000010 and O again; 1 typed over the number
    // searches for 1, not for what is left of 10.
    term.type("1<End><Enter>");
    EXPECT_EQ(v.find("^find_nalog"), 0);
    EXPECT_EQ(field("n_nalog"), "0000001");
    EXPECT_EQ(field("n_date"), "010126");
}

TEST_F(VouchersTest, AKillDuringASaveLeavesTheVoucherWithItsTotalsOrNeither) {
    ASSERT_EQ(isam.isam_close_all(), 0);
    const Snapshot files = snapshot();
    const std::string keys = new_voucher("N", {{"1200", "a", "100", ""}, {"2200", "b", "", "100"}});

    bool completed = false;
    int killed = 0;
    for (int writes = 0; writes < 400 && !completed; writes += 1 + writes / 8) {
        restore(files);
        // The same program in the child, on its own store and disk.
        const int code = run_killed(writes, [&](AppContext& cctx) {
            LedgerArea ledger(cctx);
            FunctionRegistry functions;
            ledger.register_functions(functions);
            functions.install(screen);
            ledger.on_files_opened();
            if (screen.sm_form_display("nalog") != 0) return 5;
            term.type(keys);
            ledger.vouchers().add();
            return cctx.isam.isam_record_count(cctx.file_defs[kNalog].file_no) == 1 ? 0 : 6;
        });
        ASSERT_TRUE(code == 0 || code == DyingDisk::kKilled) << "exit " << code << " after " << writes;
        completed = code == 0;
        killed += code == DyingDisk::kKilled;
        restart();
        if (vouchers().empty()) {
            EXPECT_FALSE(completed);
            EXPECT_TRUE(postings().empty()) << "after " << writes << " writes";
            EXPECT_EQ(dug("1200"), 0) << "after " << writes << " writes";
            EXPECT_EQ(pot("2200"), 0) << "after " << writes << " writes";
        } else {
            EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N 0000001 1200", "N 0000001 2200"}));
            EXPECT_EQ(dug("1200"), 100) << "after " << writes << " writes";
            EXPECT_EQ(pot("2200"), 100) << "after " << writes << " writes";
        }
        ASSERT_EQ(isam.isam_close_all(), 0);
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(killed, 2);
    for (FileDef& d : defs) ASSERT_EQ(isam.isam_open_files(d), 0);
}

}  // namespace
}  // namespace knjiga::test
