// The chart of accounts: its rows by account type, the synthetic sums at
// any depth, add and edit with the duplicate message, delete, the search
// in both modes, zeroing and reconciling, and posting to the totals.
#include "ledger_fixture.h"
#include "screen/keys.h"
#include "store/isam_codes.h"

namespace knjiga::test {
namespace {

using AccountsTest = LedgerFixture;

TEST_F(AccountsTest, AnAnalyticAccountShowsItsNewestPostingsFirst) {
    seed({{"1200", "A", "KUPCI", 150, 20}, {"2200", "A", "DOBAVLJACI"}});
    add_postings({
        {"N", "0000001", "050126", "1200", 1, 100, 0},
        {"N", "0000003", "200226", "1200", 1, 0, 20},
        {"N", "0000002", "100126", "1200", 2, 50, 0},
        {"N", "0000002", "100126", "2200", 1, 0, 50},
    });
    open_fsklad();
    EXPECT_EQ(field("s_konto"), "1200");
    // This is the total stored in the account, seeded to agree with its debits of 100 and 50.
    EXPECT_EQ(field("s_dug"), "150.00");
    EXPECT_EQ(rows(), (std::vector<std::string>{"1200", "1200", "1200"}));
    EXPECT_EQ(field("t_nalog", 1), "0000003");
    EXPECT_EQ(field("t_date", 1), "200226");
    EXPECT_EQ(field("t_pot", 1), "20.00");
    EXPECT_EQ(field("t_nalog", 2), "0000002");
    EXPECT_EQ(field("t_nalog", 3), "0000001");
    EXPECT_EQ(field("t_dug", 3), "100.00");
}

TEST_F(AccountsTest, AnAccountWithoutPostingsShowsOneEmptyRow) {
    seed({{"1200", "A"}});
    open_fsklad();
    EXPECT_EQ(field("t_konto", 1), "");
    // A formatted zero in row 1 against blank text in row 2 tells one empty row from no row at
    // all.
    EXPECT_EQ(field("t_dug", 1), "0.00");
    EXPECT_EQ(field("t_dug", 2), "");
}

// The group is found by the leading digits of the number. Of the accounts beginning with 1, the
// synthetic 10 and the private 150 are left out, and so is the group's own stored 7. The debits
// are 10 + 20 + 3 + 4 + 0.25 = 37.25 and the credits 1 + 2 + 0.5 = 3.50.
TEST_F(AccountsTest, ASyntheticAccountSumsItsSubAccountsOfItsKindAtAnyDepth) {
    // Account 12 sorts before 120; 1 groups 12, 120 and 1205 alike.
    seed({
        {"1", "S", "GRUPA", 7, 7},
        {"10", "S"},
        {"100", "A", "", 10, 1},
        {"101", "A", "", 20, 2},
        {"12", "A", "", 3, 0},
        {"120", "A", "", 4, 0.5},
        {"1205", "A", "", 0.25, 0},
        {"150", "P", "", 1000, 1000},
        {"2", "A", "", 99, 99},
    });
    open_fsklad();
    ASSERT_EQ(field("s_konto"), "1");
    EXPECT_EQ(rows(), (std::vector<std::string>{"100", "101", "12", "120", "1205"}));
    EXPECT_EQ(field("s_dug"), "37.25");
    EXPECT_EQ(field("s_pot"), "3.50");
    EXPECT_EQ(field("t_dug", 4), "4.00");
    // Account 12 groups 120 and 1205, not 1 or 100.
    for (const char* want : {"10", "100", "101", "12"}) {
        accts.next();
        ASSERT_EQ(field("s_konto"), want);
    }
    EXPECT_EQ(field("s_dug"), "3.00");  // an analytic account: its own total
    // Only the form shows the sums.
    EXPECT_EQ(account("1").number("s_dug"), 7);
}

// Type Z gathers type P as S gathers A: 6 + 7 = 13 and 0 + 1 = 1, while the 5 on the analytic
// account 40 is ignored.
TEST_F(AccountsTest, APrivateSyntheticAccountListsOnlyPrivateAccounts) {
    seed({{"4", "Z"}, {"40", "A", "", 5, 0}, {"41", "P", "", 6, 0}, {"410", "P", "", 7, 1}});
    open_fsklad();
    EXPECT_EQ(rows(), (std::vector<std::string>{"41", "410"}));
    EXPECT_EQ(field("s_dug"), "13.00");
    EXPECT_EQ(field("s_pot"), "1.00");
}

// Accounts 300 to 359 all fall under 3. The table stops at the fiftieth, 349, but the sums must go
// on through the ten that are not listed: 60 * 1 = 60 and 60 * 0.5 = 30.
TEST_F(AccountsTest, ASyntheticAccountWithManySubAccountsListsFiftyAndSumsThemAll) {
    std::vector<Account> list = {{"3", "S"}};
    for (int i = 0; i < 60; ++i) list.push_back({std::to_string(300 + i), "A", "", 1, 0.5});
    seed(list);
    open_fsklad();
    EXPECT_EQ(rows().size(), 50u);
    EXPECT_EQ(field("t_konto", 50), "349");
    EXPECT_EQ(field("s_dug"), "60.00");
    EXPECT_EQ(field("s_pot"), "30.00");
}

TEST_F(AccountsTest, ASyntheticAccountWithoutSubAccountsSaysSo) {
    seed({{"9", "S"}});
    // Typed before the form is opened, because the message comes up during the opening and waits
    // for a key.
    term.type(" ");
    open_fsklad();
    EXPECT_TRUE(term.ever_showed(Accounts::kMsgNoSubAccounts));
    EXPECT_EQ(field("s_dug"), "0.00");
}

// The form holds the computed 10 and 1 when it is saved, so they replace the stored 7 and 7. This
// is where a group's sums reach the file; merely showing the account leaves the record alone.
TEST_F(AccountsTest, EditingASyntheticAccountStoresTheShownSums) {
    seed({{"1", "S", "GRUPA", 7, 7}, {"100", "A", "", 10, 1}});
    open_fsklad();
    term.type("<End>");
    accts.edit();
    EXPECT_EQ(account("1").number("s_dug"), 10);
    EXPECT_EQ(account("1").number("s_pot"), 1);
}

TEST_F(AccountsTest, AddTakesOnlyTheFourTypesAndRefusesADuplicateNumber) {
    seed({{"1200", "A"}});
    open_fsklad();
    // Type X is refused by the field; then a duplicate number, the message,
    // a new number, saved.
    term.type("1200<Enter>Xa<Enter><Enter><Enter><Enter><Enter>NOVI<End> <Home><C-End>1300<End>");
    accts.add();
    EXPECT_TRUE(term.ever_showed(Accounts::kMsgDuplicate));
    ASSERT_EQ(accounts().size(), 2u);
    // The lower-case a typed after the refused X is stored as a capital.
    EXPECT_EQ(account("1300").text("s_tip"), "A");
    // The name was typed before the duplicate was reported, so finding it here shows that the
    // other fields survive the return to the form.
    EXPECT_EQ(account("1300").text("s_naziv"), "NOVI");
    EXPECT_EQ(field("s_konto"), "1300");
}

TEST_F(AccountsTest, DeletingTheOnlyAccountLeavesAnEmptyChart) {
    seed({{"1200", "A"}});
    open_fsklad();
    // Any refusal must leave the record in place; the deletion is done only on the second call,
    // answered with d.
    term.type("n");
    accts.remove();
    EXPECT_EQ(accounts().size(), 1u);
    term.type("d");
    accts.remove();
    EXPECT_TRUE(term.ever_showed(Accounts::kMsgDeleteQuery));
    EXPECT_TRUE(accounts().empty());
    EXPECT_EQ(field("s_konto"), "");
    // With the chart empty, remove() has nothing to act on and must return without putting up
    // another screen to wait at, so the count stays as it is.
    const std::size_t before = term.seen.size();
    accts.remove();  // nothing asked
    EXPECT_EQ(term.seen.size(), before);
}

TEST_F(AccountsTest, SearchByNamePrefixIgnoresCaseAndBothEmptyFindsNothing) {
    seed({{"1", "A", "PROMET"}, {"2", "A", "Prodaja"}, {"3", "A", "ZALIHE"}});
    open_fsklad();
    // Both empty: nothing happens, the dialog stays; then "pro".
    term.type("<End><Enter>pro<End><Down><Enter>");
    // Ignoring case, Prodaja sorts before PROMET, so the list opens on account 2 and the Down key
    // is what leads to PROMET.
    EXPECT_EQ(accts.find("^find_fsklad"), 0);
    EXPECT_EQ(field("s_naziv"), "PROMET");
    // The search by name also switches the key used for browsing, so later steps through the chart
    // follow that key and not the account number.
    EXPECT_EQ(accts.browse_key(), file(kFsklad) + 2);
    EXPECT_EQ(screen.current_form_name(), "fsklad");
}

TEST_F(AccountsTest, TheListShowsTheFullNameOfTheRowUnderTheCursor) {
    seed({{"1", "A", "DUGACKI NAZIV KONTA ZA LISTU X"}, {"2", "A", "DRUGI"}});
    open_fsklad();
    // The prefix du matches the first name but not DRUGI. The two Esc end the search without a
    // choice, since the test needs only the screens shown on the way.
    term.type("<Enter>du<End><Esc><Esc>");
    accts.find("^find_fsklad");
    EXPECT_TRUE(term.ever_showed("Naziv:  DUGACKI NAZIV KONTA ZA LISTU X"));
}

// The choice is returned in the caller's buffer, and the form must still show 1200 afterwards.
// Leaving with Esc gives -1, whereas account_by_number reports an unknown number with kIsamEnd, so
// callers have two different failure codes to handle.
TEST_F(AccountsTest, TheSelectingSearchLeavesTheChoiceAndTheFormAlone) {
    seed({{"1200", "A", "KUPCI"}, {"2200", "A", "DOBAVLJACI"}});
    open_fsklad();
    term.type("22<End><Enter>");
    RecordBuffer chosen(find_record("fsklad"));
    EXPECT_EQ(accts.choose_account(&chosen), 0);
    EXPECT_EQ(chosen.text("s_naziv"), "DOBAVLJACI");
    EXPECT_EQ(field("s_konto"), "1200");
    term.type("<Esc>");
    EXPECT_EQ(accts.choose_account(&chosen), -1);

    RecordBuffer found(find_record("fsklad"));
    EXPECT_EQ(accts.account_by_number("1200", &found), 0);
    EXPECT_EQ(found.text("s_naziv"), "KUPCI");
    EXPECT_EQ(accts.account_by_number("9", &found), kIsamEnd);
}

// The comparisons are exact on purpose. In plain doubles 0.1 + 0.2 gives 0.30000000000000004, and
// taking 0.2 away again does not return to 0.1, so the totals pass only if they are rounded. An
// unknown or empty account number yields kIsamEnd.
TEST_F(AccountsTest, PostingAddsToTheTotalsAndTakingBackEndsWhereItBegan) {
    seed({{"1200", "A", "", 0.1, 0}});
    EXPECT_EQ(accts.post("1200", 0.2, 5), 0);
    EXPECT_EQ(account("1200").number("s_dug"), 0.3);
    EXPECT_EQ(accts.post("1200", -0.2, -5), 0);
    EXPECT_EQ(account("1200").number("s_dug"), 0.1);
    EXPECT_EQ(account("1200").number("s_pot"), 0);
    EXPECT_EQ(accts.post("9999", 1, 1), kIsamEnd);
    EXPECT_EQ(accts.post("", 1, 1), kIsamEnd);
}

TEST_F(AccountsTest, ZeroingAsksTwiceAndKeepsOpeningBalancesAndPostings) {
    seed({{"1200", "A", "", 150, 20}, {"2200", "A", "", 5, 50}});
    add_postings({{"N", "0000001", "050126", "1200", 1, 150, 20}});
    open_fsklad();
    // Yes to the first question and no to the second must change nothing; both answers have to be
    // d before the totals are cleared.
    term.type("dn");
    accts.clean_accounts();
    EXPECT_EQ(account("1200").number("s_dug"), 150);
    term.type("dd");
    accts.clean_accounts();
    EXPECT_EQ(account("1200").number("s_dug"), 0);
    EXPECT_EQ(account("2200").number("s_pot"), 0);
    // The postings have to outlive the zeroing, because reconciling rebuilds the totals from them.
    EXPECT_EQ(postings().size(), 1u);
    // The account shown before is shown with its new totals.
    EXPECT_EQ(field("s_konto"), "1200");
    EXPECT_EQ(field("s_dug"), "0.00");
}

// The totals are rebuilt from the postings: 1200 gets 100 + 50 = 150 and 20, 1300 gets 7. Account
// 2200 has no postings and a zero total, so it raises no question.
TEST_F(AccountsTest, ReconcilingAfterZeroingRestoresEveryAnalyticAccount) {
    seed({{"1", "S"}, {"1200", "A", "", 150, 20}, {"1300", "P", "", 7, 0}, {"2200", "A"}, {"3", "X"}});
    add_postings({
        {"N", "0000001", "050126", "1200", 1, 100, 0},
        {"N", "0000001", "050126", "1200", 2, 50, 20},
        {"P", "0000001", "060126", "1300", 1, 7, 0},
    });
    term.type("dd");
    accts.clean_accounts();
    // Two accounts differ: two questions; the bad type a message.
    term.type("d d  d ");
    accts.adjust_accounts();
    EXPECT_EQ(term.times_shown_while_waiting(Accounts::kAskAdjust), 2);
    EXPECT_TRUE(term.ever_showed(Accounts::kMsgBadType));
    EXPECT_EQ(account("1200").number("s_dug"), 150);
    EXPECT_EQ(account("1200").number("s_pot"), 20);
    EXPECT_EQ(account("1300").number("s_dug"), 7);
    EXPECT_FALSE(term.ever_showed(Accounts::kMsgAllAdjusted));

    // Forgets the screens of the first run, whose questions would otherwise be counted again
    // below. Account 3 still has its bad type, yet that does not keep the closing message from
    // appearing.
    term.seen.clear();
    term.type("  ");
    accts.adjust_accounts();
    EXPECT_EQ(term.times_shown_while_waiting(Accounts::kAskAdjust), 0);
    EXPECT_TRUE(term.ever_showed(Accounts::kMsgAllAdjusted));
}

TEST_F(AccountsTest, ReconcilingLeavesAnAccountTheUserDeclines) {
    // A total of 1 with no postings behind it is a difference, so the question is asked; n must
    // leave the total as it stands.
    seed({{"1200", "A", "", 1, 0}});
    term.type("n");
    accts.adjust_accounts();
    EXPECT_EQ(account("1200").number("s_dug"), 1);
}

}  // namespace
}  // namespace knjiga::test
