// The forms of the default-interest area as the program installs them: the
// rate-table window, the calculation form with its table and menu bar, the
// search window and the pick list; each window fits above the status line
// where its command opens it.
#include "common/form_checks.h"
#include "interest_fixture.h"

namespace knjiga::test {
namespace {

using FormsTest = InterestFixture;

// True when a single display text of the form covers the whole label at that place. A label pieced
// together from two neighbouring texts is not found, while a longer text that contains it is.
// Example: a text of 10 characters at column 2 ends before column 12, so a 4-character label at
// column 5 fits (5 + 4 = 9) and is compared from offset 3.
bool has_text(const FormDef& f, int line, int col, const std::string& text) {
    for (const DisplayText& t : f.texts)
        if (t.line == line && t.col <= col && col + text.size() <= t.col + t.text.size() &&
            t.text.compare(static_cast<std::size_t>(col - t.col), text.size(), text) == 0)
            return true;
    return false;
}

// A window opened at `line` keeps its lower border (line + lines) above the
// status line (23).
void expect_fits(const FormDef& f, int line) { EXPECT_LE(line + f.lines, 22) << f.name; }

TEST_F(FormsTest, RateTableWindow) {
    const FormDef* f = screen.form_def("kamtbl");
    // Ends the test when the window is not installed, because f is dereferenced from here on.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lines, 18);
    EXPECT_EQ(f->cols, 24);
    expect_fits(*f, RateTableForm::kLine);
    EXPECT_TRUE(has_text(*f, 0, 3, "Razdoblja kt.stopa"));
    EXPECT_TRUE(has_text(*f, 2, 3, "Datum"));
    EXPECT_TRUE(has_text(*f, 2, 12, "Stopa"));
    EXPECT_TRUE(has_text(*f, 2, 19, "Tip"));
    // A fatal assertion inside a helper returns from the helper alone; the wrapper ends this test
    // as well, before the find() results below are dereferenced.
    ASSERT_NO_FATAL_FAILURE(expect_places(*f, {{"kt_date", 4, 3, 6}, {"kt_stopa", 4, 11, 7}, {"kt_yearly", 4, 20, 1}}));
    for (const char* name : {"kt_date", "kt_stopa", "kt_yearly"}) {
        EXPECT_EQ(f->find(name)->occurs, 12) << name;
        EXPECT_EQ(f->find(name)->max_occurs, 24) << name;
    }
    EXPECT_EQ(f->find("kt_date")->date_format, "ddmmyy");
    EXPECT_EQ(f->find("kt_date")->status, "Datum od kada je na snazi zadana kamatna stopa");
    EXPECT_EQ(f->find("kt_stopa")->currency, "n rn2yn");
    EXPECT_TRUE(f->find("kt_stopa")->clear_on_input);
    // rate_factor reads a letter other than G as monthly, so a third letter allowed here would
    // count as M.
    EXPECT_EQ(f->find("kt_yearly")->char_set, "GM");
    EXPECT_EQ(f->find("kt_yearly")->status, "G - Godisnja / M - Mjesecna");
}

TEST_F(FormsTest, CalculationFormFieldsAndTable) {
    const FormDef* f = screen.form_def("kamate");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lines, 24);
    EXPECT_EQ(f->cols, 80);
    EXPECT_EQ(f->entry_func, "init_kamate");
    EXPECT_EQ(f->help_file, "hmmenu.hlp");
    ASSERT_NO_FATAL_FAILURE(expect_places(*f, {{"ka_firma", 1, 18, 30},    {"ka_tip", 1, 67, 1},
                                               {"ka_adr1", 2, 18, 25},     {"ka_br", 2, 67, 7},
                                               {"ka_adr2", 3, 18, 25},     {"ka_ziro", 4, 18, 30},
                                               {"ka_date", 4, 67, 6},      {"ka_rem", 6, 12, 65},
                                               {"t_fbr", 10, 3, 7},        {"t_dvo", 10, 13, 6},
                                               {"t_dospjece", 10, 21, 6},  {"t_uplata", 10, 30, 6},
                                               {"t_br_dana", 10, 39, 3},   {"t_osnovica", 10, 46, 13},
                                               {"t_iznos", 10, 64, 13},    {"ka_ukupno", 20, 63, 15}}));
    for (const char* name : {"t_fbr", "t_dvo", "t_dospjece", "t_uplata", "t_br_dana", "t_osnovica", "t_iznos"}) {
        EXPECT_EQ(f->find(name)->occurs, 9) << name;
        EXPECT_EQ(f->find(name)->max_occurs, 24) << name;
    }
    // The key scripts of calculations_test.cpp depend on this chain: ka_firma, ka_adr1, ka_tip,
    // ka_br, ka_date. It passes over ka_adr2 and ka_ziro, so three Enters lead from the first
    // field to ka_br.
    EXPECT_EQ(f->find("ka_firma")->next, "ka_adr1");
    EXPECT_EQ(f->find("ka_firma")->exit_func, "attach_k_kupdob");
    EXPECT_EQ(f->find("ka_tip")->next, "ka_br");
    EXPECT_TRUE(f->find("ka_tip")->required);
    EXPECT_EQ(f->find("ka_tip")->status, "Tip racuna: %A080STUVZ%A007 - Ulazni, %A080IJKLM%A007 - Izlazni.");
    EXPECT_EQ(f->find("ka_adr1")->next, "ka_tip");
    EXPECT_EQ(f->find("ka_br")->next, "ka_date");
    EXPECT_EQ(f->find("ka_br")->entry_func, "attach_k_br");
    EXPECT_EQ(f->find("ka_br")->status, "Evidencijski broj obracuna");
    EXPECT_EQ(f->find("ka_date")->date_format, "ddmmyy");
    EXPECT_EQ(f->find("ka_date")->status, "Datum knjizenja racuna");
    EXPECT_EQ(f->find("ka_rem")->status, "Kratki komentar - napomena");
    EXPECT_EQ(f->find("t_fbr")->exit_func, "attach_k_fbr");
    EXPECT_EQ(f->find("t_br_dana")->currency, "n rn0yy");
    EXPECT_EQ(f->find("t_osnovica")->currency, "n rn2yy");
    EXPECT_EQ(f->find("t_iznos")->currency, "n rn2yy");
    EXPECT_EQ(f->find("ka_ukupno")->currency, "n rn2ny");
    // The total is derived from the interest column, so it follows the rows: 6.69 and 8.64 give
    // 15.33.
    EXPECT_EQ(f->find("ka_ukupno")->calc, "ka_ukupno = @sum t_iznos");

    struct Label {
        int line, col;
        const char* text;
    } labels[] = {
        {0, 32, "ZATEZNE KAMATE"}, {1, 2, "Naziv poduzeca:"}, {1, 62, "Tip:"},    {2, 2, "Adresa:"},
        {2, 56, "Redni br.:"},     {4, 2, "Ziro racun:"},     {4, 60, "Datum:"},  {6, 2, "Napomena:"},
        {8, 3, "Broj"},            {8, 20, "Dospjece"},       {8, 48, "Osnovica"}, {8, 68, "Iznos"},
        {9, 3, "racuna"},          {9, 30, "uplate"},         {9, 38, "dana"},    {9, 47, "za obracun"},
        {9, 67, "Kamate"},         {20, 55, "Ukupno:"},
    };
    for (const Label& l : labels) EXPECT_TRUE(has_text(*f, l.line, l.col, l.text)) << l.text;
}

TEST_F(FormsTest, CalculationMenuBar) {
    const FormDef* f = screen.form_def("kamate");
    ASSERT_NE(f, nullptr);
    struct Item {
        const char* label;
        const char* control;
        const char* status;
    } items[] = {
        {"Prethodni", "^prev_kamate", "Prethodni obracun"},
        {"Sljedeci", "^next_kamate", "Sljedeci obracun"},
        {"Trazi", "^find_kamate", "Trazenje odredjenog obracuna"},
        {"Dodaj", "^add_kamate", "Knjizenje novog obracuna, <End> - spremi"},
        {"Ispravi", "^edit_kamate", "Ispravak obracuna koji je na ekranu, <End> - spremi"},
        {"Brisi", "^delete_kamate", "Brisanje obracuna koji je na ekranu"},
        {"C prikaz", "^print_kamate", "Stampanje obracuna koji je na ekranu"},
        {"Xizlaz", "^sm_exit", "Povrat u meni materijalnog knjigovodstva"},
    };
    const std::vector<const FieldDef*> menu = menu_items(*f);
    // The sizes must match before the loop, which indexes items by the menu's length; the order of
    // the items is checked too, position by position.
    ASSERT_EQ(menu.size(), std::size(items));
    for (std::size_t i = 0; i < menu.size(); ++i) {
        // The bar shares one line, directly above the status line.
        EXPECT_EQ(menu[i]->line, 22);
        EXPECT_EQ(menu[i]->init, items[i].label);
        EXPECT_EQ(menu[i]->control, items[i].control);
        EXPECT_EQ(menu[i]->status, items[i].status);
    }
}

TEST_F(FormsTest, SearchWindowAndPickList) {
    const FormDef* s = screen.form_def("kamate_s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lines, 6);
    EXPECT_EQ(s->cols, 50);
    EXPECT_EQ(s->entry_func, "clear_screen");
    expect_fits(*s, 15);
    EXPECT_TRUE(has_text(*s, 0, 6, "Unos polja za trazenje obracuna kamata"));
    EXPECT_TRUE(has_text(*s, 5, 17, "<End> - Izvrsenje"));
    EXPECT_TRUE(has_text(*s, 2, 2, "Naziv firme:"));
    EXPECT_TRUE(has_text(*s, 3, 2, "Broj obracuna:"));
    EXPECT_EQ(s->find("kka_firma")->width, 30);
    EXPECT_EQ(s->find("kka_firma")->edit, CharEdit::AlNum);
    EXPECT_EQ(s->find("kka_firma")->case_fold, CaseFold::Upper);
    EXPECT_EQ(s->find("kka_br")->width, 7);
    // Right justification in seven places puts a typed 1 where the stored number 0000001 has its
    // last digit.
    EXPECT_EQ(s->find("kka_br")->edit, CharEdit::Digits);
    EXPECT_EQ(s->find("kka_br")->justify, Justify::Right);

    const FormDef* c = screen.form_def("kamate_c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->lines, 20);
    EXPECT_EQ(c->cols, 44);
    expect_fits(*c, 2);
    EXPECT_TRUE(has_text(*c, 0, 10, "Trazenje obracuna kamata"));
    EXPECT_TRUE(has_text(*c, 2, 2, "Naziv firme"));
    EXPECT_TRUE(has_text(*c, 2, 34, "Broj"));
    ASSERT_NO_FATAL_FAILURE(expect_places(*c, {{"kkka_firma", 4, 2, 30}, {"kkka_br", 4, 34, 7}}));
    EXPECT_TRUE(c->find("kkka_firma")->menu_item);
    for (const char* name : {"kkka_firma", "kkka_br"}) {
        EXPECT_EQ(c->find(name)->occurs, 15) << name;
        EXPECT_EQ(c->find(name)->max_occurs, 50) << name;
    }
}

}  // namespace
}  // namespace knjiga::test
