// The ledger's forms: fields at their places, the menu bars with their
// functions and status texts, the windows' sizes and the F4 key.
#include "common/form_checks.h"
#include "ledger_fixture.h"

namespace knjiga::test {
namespace {

using FormsTest = LedgerFixture;

// Each place is a field's name with its line, column and width, so t_date at 12, 19, 6 has room
// for a date such as 150326.
TEST_F(FormsTest, TheChartOfAccountsForm) {
    const FormDef* f = screen.form_def("fsklad");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->entry_func, "init_fsklad");
    expect_places(*f, {{"s_konto", 2, 10, 6},   {"s_tip", 2, 34, 1},      {"s_dug", 2, 48, 15},
                       {"s_pot", 2, 64, 15},    {"s_dug_pg", 4, 48, 15},  {"s_pot_pg", 4, 64, 15},
                       {"s_naziv", 6, 16, 30},  {"s_dug_plan", 6, 48, 15}, {"s_pot_plan", 6, 64, 15},
                       {"s_opis", 8, 15, 50},   {"t_konto", 12, 6, 6},    {"t_date", 12, 19, 6},
                       {"t_nalog", 12, 32, 7},  {"t_dug", 12, 43, 15},    {"t_pot", 12, 61, 15}});
    EXPECT_EQ(f->find("s_tip")->char_set, "APSZ");
    // Eight rows show at once while the array holds fifty. Code that walks the rows has to go by
    // the larger count, as rows() in the ledger fixture does through sm_max_occ.
    EXPECT_EQ(f->find("t_konto")->occurs, 8);
    EXPECT_EQ(f->find("t_konto")->max_occurs, 50);
    const auto menu = menu_items(*f);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Prethodni", "^prev_fsklad"}, {"Sljedeci", "^next_fsklad"},      {"Trazi", "^find_fsklad"},
        {"Dodaj", "^add_fsklad"},      {"Ispravi", "^edit_fsklad"},       {"Brisi", "^delete_fsklad"},
        {"Nuliraj", "^clean_accounts"}, {"Uskladi", "^adjust_accounts"}, {"Xizlaz", "^sm_exit"}};
    // The sizes must agree before the loop, which indexes menu by the positions of want. A shorter
    // menu would be read past its end.
    ASSERT_EQ(menu.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(menu[i]->init, want[i].first);
        EXPECT_EQ(menu[i]->control, want[i].second);
        EXPECT_EQ(menu[i]->line, 22);
    }
}

TEST_F(FormsTest, TheVoucherForm) {
    const FormDef* f = screen.form_def("nalog");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->entry_func, "init_nalog");
    // The invoice posting tests cut the voucher's rows out of the screen text at these same
    // columns: 9 for t_opis, 47 for t_dug and 63 for t_pot. Moving one of them here means changing
    // rows_of there too.
    expect_places(*f, {{"n_tip", 2, 18, 1},       {"n_nalog", 2, 38, 7},     {"n_date", 2, 68, 6},
                       {"n_napomena", 3, 35, 39}, {"t_konto", 7, 2, 6},      {"t_opis", 7, 9, 23},
                       {"t_kupdob_cd", 7, 33, 6}, {"t_valuta", 7, 40, 6},    {"t_dug", 7, 47, 15},
                       {"t_pot", 7, 63, 15},      {"t_saldo_dug", 20, 47, 15}, {"t_saldo_pot", 20, 63, 15}});
    // The form's array and the module's limit are set in two places and have to change together.
    EXPECT_EQ(f->find("t_konto")->max_occurs, Vouchers::kCapacity);
    // The column shows 23 characters but the field takes 50, so a description can be longer than
    // what is seen.
    EXPECT_EQ(f->find("t_opis")->max_length, 50);
    EXPECT_EQ(f->find("t_konto")->exit_func, "attach_n_fsklad");
    EXPECT_EQ(f->find("n_nalog")->entry_func, "get_last_nalog");
    EXPECT_EQ(f->find("t_dug")->currency, "n rn2yn");
    // Key and control string must match in one and the same binding; its place in the list does
    // not matter.
    bool f4 = false;
    for (const KeyBinding& k : f->keys) f4 = f4 || (k.logical_key == key::PF4 && k.control == "^renum_nalog");
    EXPECT_TRUE(f4);
    // Comparing whole vectors checks the number, the order and the labels in one step, so no size
    // check is needed first.
    std::vector<std::string> items;
    for (const FieldDef* m : menu_items(*f)) items.push_back(m->init);
    EXPECT_EQ(items, (std::vector<std::string>{"Prethodni", "Sljedeci", "Trazi", "Dodaj", "Ispravi", "Brisi",
                                               "Cstamp", "Kopir", "Zatvor", "Racun", "Xizlaz"}));
}

TEST_F(FormsTest, SearchWindowsAndPickLists) {
    for (const char* name : {"fsklad_s", "fsklad_c", "nalog_s", "nalog_c", "getdsc_n"}) {
        const FormDef* f = screen.form_def(name);
        ASSERT_NE(f, nullptr) << name;
        // With its frame a window fits above the status line at line 2.
        EXPECT_LE(f->lines, 20) << name;
    }
    // The loop above has already ended the test if one of these windows is missing, which is why
    // the pointers are used here without a check.
    EXPECT_EQ(screen.form_def("fsklad_c")->find("sss_konto")->entry_func, "copy_full_naziv");
    EXPECT_EQ(screen.form_def("fsklad_c")->find("sss_konto")->max_occurs, 50);
    EXPECT_EQ(screen.form_def("nalog_c")->find("nnn_nalog")->occurs, 15);
    expect_places(*screen.form_def("nalog_s"), {{"nn_nalog", 2, 18, 7}, {"nn_date", 3, 18, 6}, {"nn_tip", 4, 18, 1}});
}

}  // namespace
}  // namespace knjiga::test
