// The forms of the fixed assets: the card with its movement table and menu
// bar, the search window and the pick list.
#include "assets_fixture.h"
#include "common/form_checks.h"

namespace knjiga::test {
namespace {

using AssetFormsTest = AssetsFixture;

TEST_F(AssetFormsTest, CardFormHasItsFieldsTableAndMenuBar) {
    const FormDef* f = screen.form_def("osred");
    // Fatal, because every check below dereferences the pointer; the same holds for the other two
    // forms.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->entry_func, "init_osred");
    EXPECT_EQ(f->help_file, "hmmenu.hlp");
    ASSERT_NO_FATAL_FAILURE(expect_places(
        *f, {{"os_osred", 2, 10, 40},   {"os_osred_cd", 2, 66, 10}, {"os_inbr", 4, 20, 20},   {"os_date", 4, 42, 6},
             {"os_konto", 4, 66, 6},    {"t_date", 8, 2, 6},        {"t_opis", 8, 9, 20},     {"t_ulaz", 8, 30, 3},
             {"t_izlaz", 8, 34, 3},     {"t_kol", 8, 38, 4},        {"t_dug", 8, 43, 11},     {"t_pot", 8, 55, 11},
             {"t_saldo", 8, 67, 11},    {"os_kol", 19, 38, 4},      {"os_uk_dug", 19, 43, 11},
             {"os_uk_pot", 19, 55, 11}, {"os_uk_saldo", 19, 67, 11}}));
    for (const char* row : {"t_date", "t_opis", "t_ulaz", "t_izlaz", "t_kol", "t_dug", "t_pot", "t_saldo"}) {
        EXPECT_EQ(f->find(row)->occurs, 10) << row;
        EXPECT_EQ(f->find(row)->max_occurs, 50) << row;
    }
    EXPECT_EQ(f->find("t_opis")->max_length, 30);
    // A bit test, so other protection bits may be set as well. The typed keys of the card tests
    // rely on these fields being skipped: Enter after the inventory number goes to the account,
    // not to the date between them.
    for (const char* computed : {"os_date", "t_kol", "t_saldo", "os_kol", "os_uk_dug", "os_uk_pot", "os_uk_saldo"})
        EXPECT_TRUE(f->find(computed)->protect & kProtTab) << computed;
    // Quantities and amounts have separate exit functions, which bring the row and its total up to
    // date as the user leaves the field.
    EXPECT_EQ(f->find("t_ulaz")->exit_func, "attach_o_kol");
    EXPECT_EQ(f->find("t_izlaz")->exit_func, "attach_o_kol");
    EXPECT_EQ(f->find("t_dug")->exit_func, "attach_o_saldo");
    EXPECT_EQ(f->find("t_pot")->exit_func, "attach_o_saldo");

    // Pairs of label and control string. Comparing whole vectors also fixes the order and the
    // number of items.
    std::vector<std::pair<std::string, std::string>> menu;
    for (const FieldDef* m : menu_items(*f)) {
        menu.emplace_back(m->init, m->control);
        EXPECT_EQ(m->line, 22) << m->init;
    }
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Prethodni", "^prev_osred"}, {"Sljedeci", "^next_osred"},   {"Trazi", "^find_osred"},
        {"Nova", "^add_osred"},       {"Ispravi", "^edit_osred"},    {"Brisi", "^delete_osred"},
        {"Cstampaj", "^print_osred"}, {"Lista", "^izv_osred"},       {"Xizlaz", "^sm_exit"}};
    EXPECT_EQ(menu, want);

    open_osred();
    screen.sm_refresh();
    for (const char* label : {"OSNOVNA SREDSTVA", "Naziv:", "Sifra:", "Inventarski br.:", "Konto:", "Datum",
                              "Opis knjizenja", "Ul/Izl/Stanje", "Duguje", "Potrazuje", "Saldo", "Kolicina", "Iznos",
                              "Ukupno:"})
        EXPECT_TRUE(term.ever_showed(label)) << label;
}

TEST_F(AssetFormsTest, SearchWindowAndPickList) {
    const FormDef* s = screen.form_def("osred_s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lines, 6);
    EXPECT_EQ(s->cols, 47);
    // The name takes more characters than the window shows: 40 in 32 columns.
    EXPECT_EQ(s->find("oss_osred")->width, 32);
    EXPECT_EQ(s->find("oss_osred")->max_length, 40);
    EXPECT_EQ(s->find("oss_osred_cd")->case_fold, CaseFold::Upper);
    const FormDef* c = screen.form_def("osred_c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->lines, 21);
    EXPECT_EQ(c->cols, 47);
    const FieldDef* names = c->find("osss_osred");
    ASSERT_NE(names, nullptr);
    EXPECT_TRUE(names->menu_item);
    // Fifteen names are in view out of at most 50 held.
    EXPECT_EQ(names->occurs, 15);
    EXPECT_EQ(names->max_occurs, 50);
    EXPECT_EQ(names->width, 30);
    EXPECT_EQ(names->max_length, 40);
    EXPECT_EQ(c->find("osss_osred_cd")->width, 10);
    ASSERT_EQ(screen.sm_window_open("osred_s", 15, 5), 0);
    screen.sm_refresh();
    EXPECT_TRUE(term.ever_showed("Unos polja za trazenje osnovnog sredstva"));
    EXPECT_TRUE(term.ever_showed("<End> - Izvrsenje"));
    // Opened while the search window is still up.
    ASSERT_EQ(screen.sm_window_open("osred_c", 2, 10), 0);
    screen.sm_refresh();
    EXPECT_TRUE(term.ever_showed("Izbor kartice osnovnog sredstva"));
}

}  // namespace
}  // namespace knjiga::test
