// The address book's forms as the program installs them: sizes, hooks,
// every field with its place, edits, status text and next field, the labels
// and rules, and the menu items with their control strings.
#include "address_fixture.h"
#include "common/form_checks.h"
#include "screen/keys.h"

namespace knjiga::test {
namespace {

using FormsTest = AddressFixture;

// One expected field of a form. The tables fill it by position, so a member added in the middle
// shifts the values after it, and two of the three neighbouring bools can be swapped without the
// compiler noticing.
struct FieldCase {
    const char* name;
    int line, col, width, occurs;
    CharEdit edit;
    bool required, right, upper;
    const char* next;
    const char* entry;
    const char* status;
};

// Succeeds when one single display text covers the whole wanted stretch: a longer text passes, one
// split into two neighbouring texts does not. For "Naziv poduzeca:" at column 2 the text must
// reach at least to column 2 + 15 = 17. The test t.col <= col has to come before the compare,
// because a negative difference would turn into a huge offset.
bool has_text(const FormDef& f, int line, int col, const std::string& text) {
    for (const DisplayText& t : f.texts)
        if (t.line == line && t.col <= col && col + text.size() <= t.col + t.text.size() &&
            t.text.compare(static_cast<std::size_t>(col - t.col), text.size(), text) == 0)
            return true;
    return false;
}

// A rule: the line holds that box-drawing character from column 0 to 79.
bool rule(const FormDef& f, int line, unsigned char ch) {
    // The cast yields the byte as a form text holds it; where char is signed, 196 and 205 are
    // negative values.
    std::string want(80, static_cast<char>(ch));
    // has_text looks at one text at a time, so the rule must be a single text of at least 80
    // characters; two halves of 40 would fail.
    return has_text(f, line, 0, want);
}

// Finds each field by name, so neither a changed field order nor an additional field in the form
// is noticed here.
void check_fields(const FormDef& f, const std::vector<FieldCase>& cases) {
    for (const FieldCase& c : cases) {
        const FieldDef* d = f.find(c.name);
        // A missing field ends this helper, since d is dereferenced below. The cases after it stay
        // unchecked, while the calling test goes on.
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->line, c.line) << c.name;
        EXPECT_EQ(d->col, c.col) << c.name;
        EXPECT_EQ(d->width, c.width) << c.name;
        EXPECT_EQ(d->occurs, c.occurs) << c.name;
        EXPECT_EQ(d->edit, c.edit) << c.name;
        EXPECT_EQ(d->required, c.required) << c.name;
        // The enum is reduced to yes or no: false accepts whatever setting is not Right. The next
        // line treats Upper the same way.
        EXPECT_EQ(d->justify == Justify::Right, c.right) << c.name;
        EXPECT_EQ(d->case_fold == CaseFold::Upper, c.upper) << c.name;
        // An empty string is an expectation too: the form must then name no next field, and
        // likewise no entry function on the line below.
        EXPECT_EQ(d->next, c.next) << c.name;
        EXPECT_EQ(d->entry_func, c.entry) << c.name;
        EXPECT_EQ(d->status, c.status) << c.name;
    }
}

TEST_F(FormsTest, CardFormFieldsInFieldOrder) {
    const FormDef* f = screen.form_def("kupdob");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lines, 24);
    EXPECT_EQ(f->cols, 80);
    // The form holds only the function's name. That something is registered under it is checked by
    // the last test.
    EXPECT_EQ(f->entry_func, "init_kupdob");
    const auto A = CharEdit::Any;
    // The next fields lead from street to town, post code and country (k_adr1, k_adr2, k_zip,
    // k_drzava), although k_zip precedes k_adr2 in field order. Widths are the characters a record
    // field holds without its NUL: one k_tel occurrence takes 25 bytes in the record and 24
    // columns here.
    const std::vector<FieldCase> cases = {
        {"k_kupdob", 2, 18, 30, 1, A, true, false, false, "", "", "Naziv poduzeca poslovnog partnera"},
        {"k_kupdob_cd", 2, 61, 6, 1, CharEdit::Digits, true, true, false, "", "update_kupdob_cd",
         "Sifra poduzeca (interna)"},
        {"k_adr1", 5, 14, 24, 1, A, false, false, false, "k_adr2", "", "Ulica i broj sjedista poduzeca"},
        {"k_zip", 5, 55, 8, 1, A, false, false, false, "k_drzava", "", "Postanski broj"},
        {"k_adr2", 6, 14, 24, 1, A, false, false, false, "k_zip", "", "Grad"},
        {"k_drzava", 6, 55, 20, 1, A, false, false, false, "", "", "Drzava"},
        {"k_ime", 9, 7, 24, 1, A, false, false, false, "", "", "Ime kontakt - osobe u poduzecu"},
        {"k_prezime", 9, 46, 24, 1, A, false, false, false, "", "", "Prezime kontakt - osobe u poduzecu"},
        {"k_tel", 12, 11, 24, 2, A, false, false, false, "k_fax", "",
         "Telefoni poduzeca (na dolnju crtu dolazi se sa 'ENTER')"},
        {"k_fax", 12, 50, 24, 1, A, false, false, false, "k_tlx", "", "Telefax poduzeca"},
        {"k_tlx", 13, 50, 24, 1, A, false, false, false, "", "", "Telex poduzeca"},
        {"k_racun", 16, 14, 30, 1, A, false, false, true, "", "", "Tekuci (ziro) racun poduzeca"},
        {"k_napomena", 19, 12, 50, 2, A, false, false, false, "", "", "2 x 50 znaka za napomenu"},
    };
    // The lookup by name passes in whatever order the fields stand, which is why the loop after it
    // compares positions as well.
    check_fields(*f, cases);
    // Field order as the table lists them, the menu bar after them.
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(f->fields[i].name, cases[i].name);

    // Lines and columns count from 0. Except for the title and "Grad:", a label ends one blank
    // before its field: "Naziv poduzeca:" fills columns 2 to 16 and k_kupdob starts at 18. Moving
    // a field therefore means moving its label too.
    struct Label {
        int line, col;
        const char* text;
    } labels[] = {
        {0, 30, "POSLOVNI ADRESAR"}, {2, 2, "Naziv poduzeca:"}, {2, 54, "Sifra:"}, {5, 2, "Ulica i br:"},
        {5, 44, "Post. br.:"},       {6, 2, "Grad:"},           {6, 47, "Drzava:"}, {9, 2, "Ime:"},
        {9, 37, "Prezime:"},         {12, 2, "Telefon:"},       {12, 41, "Telefax:"}, {13, 43, "Telex:"},
        {16, 2, "Ziro racun:"},      {19, 2, "Napomena:"},
    };
    for (const Label& l : labels) EXPECT_TRUE(has_text(*f, l.line, l.col, l.text)) << l.text;
    for (int line : {3, 7, 10, 14, 17}) EXPECT_TRUE(rule(*f, line, 196)) << line;  // ─
    EXPECT_TRUE(rule(*f, 21, 205));                                               // ═
}

TEST_F(FormsTest, CardFormMenuBar) {
    const FormDef* f = screen.form_def("kupdob");
    ASSERT_NE(f, nullptr);
    struct Item {
        const char* label;
        const char* control;
        const char* status;
    } items[] = {
        {"Prethodni", "^prev_kupdob", "Prethodna kartica iz poslovnog adresara"},
        {"Sljedeci", "^next_kupdob", "Sljedeca kartica iz poslovnog adresara"},
        {"Trazi", "^find_kupdob", "Trazenje odredjene kartice iz poslovnog adresara"},
        {"Dodaj", "^add_kupdob", "Dodavanje nove kartice u poslovni adresar, <End> - spremi"},
        {"Ispravi", "^edit_kupdob", "Ispravak kartice koja je na ekranu, <End> - spremi"},
        {"Brisi", "^delete_kupdob", "Brisanje kartice koja je na ekranu"},
        {"Xizlaz", "^sm_exit", "Povrat u glavni meni"},
    };
    const std::vector<const FieldDef*> menu = menu_items(*f);
    // Stops the test on a wrong count, as the loop would otherwise index past the end of items.
    ASSERT_EQ(menu.size(), std::size(items));
    for (std::size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i]->line, 22);
        // A menu item is a field whose initial content serves as its label.
        EXPECT_EQ(menu[i]->init, items[i].label);
        EXPECT_EQ(menu[i]->control, items[i].control);
        EXPECT_EQ(menu[i]->status, items[i].status);
    }
}

TEST_F(FormsTest, SearchWindowAndPickList) {
    const FormDef* s = screen.form_def("fkupdobs");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lines, 7);
    EXPECT_EQ(s->cols, 45);
    EXPECT_EQ(s->entry_func, "clear_screen");
    EXPECT_TRUE(has_text(*s, 0, 11, "Unos polja za trazenje"));
    EXPECT_TRUE(has_text(*s, 6, 14, "<End> - Izvrsenje"));
    struct W {
        const char* name;
        const char* label;
        int width;
    } crit[] = {{"kk_kupdob_cd", "Sifra:", 6}, {"kk_kupdob", "Naziv:", 30}, {"kk_prezime", "Prezime:", 24},
                {"kk_adr2", "Grad:", 24}};
    for (const W& w : crit) {
        const FieldDef* d = s->find(w.name);
        ASSERT_NE(d, nullptr) << w.name;
        EXPECT_EQ(d->width, w.width) << w.name;
        // Only the label's column is fixed. Its line is taken from the field, so a criterion may
        // move to another line as long as its label moves along.
        EXPECT_TRUE(has_text(*s, d->line, 2, w.label)) << w.name;
    }
    // No null check is needed on these two lookups, because the loop above has already ended the
    // test if a criterion is missing.
    EXPECT_EQ(s->find("kk_kupdob_cd")->edit, CharEdit::Digits);
    EXPECT_EQ(s->find("kk_kupdob")->case_fold, CaseFold::Upper);

    const FormDef* c = screen.form_def("fkupdobc");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->lines, 20);  // 22 with its frame, above the status line
    EXPECT_EQ(c->cols, 57);
    EXPECT_TRUE(has_text(*c, 0, 16, "Trazenje kupca/dobavljaca"));
    for (const char* head : {"Naziv", "Sifra", "Prezime", "Grad"}) {
        bool found = false;
        // A heading must be a display text of its own, equal to the last character; where it
        // stands is left open.
        for (const DisplayText& t : c->texts) found = found || t.text == head;
        EXPECT_TRUE(found) << head;
    }
    // The columns take 20 + 6 + 12 + 12 = 50 of the 57 in the window. The name gets 20 of the 30
    // characters a card can hold.
    struct L {
        const char* name;
        int width;
        bool menu;
    } cols[] = {{"kk_kupdob_a", 20, true}, {"kk_kupdob_cd_a", 6, false}, {"kk_prezime_a", 12, false},
                {"kk_adr2_a", 12, false}};
    for (const L& l : cols) {
        const FieldDef* d = c->find(l.name);
        ASSERT_NE(d, nullptr) << l.name;
        EXPECT_EQ(d->width, l.width) << l.name;
        EXPECT_EQ(d->occurs, 15) << l.name;
        // Fifteen rows are on screen out of at most fifty, so a full list takes more than three
        // screens (3 x 15 = 45). The search test that pages down to the fiftieth card depends on
        // both numbers.
        EXPECT_EQ(d->max_occurs, 50) << l.name;
        // The name column alone is a menu item, so a row is chosen there and the other three
        // columns just show data.
        EXPECT_EQ(d->menu_item, l.menu) << l.name;
    }
}

TEST_F(FormsTest, ReportWindow) {
    const FormDef* f = screen.form_def("aizvjest");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lines, 12);
    EXPECT_EQ(f->cols, 60);
    EXPECT_EQ(f->entry_func, "init_izvj");
    EXPECT_EQ(f->exit_func, "enter_key");
    EXPECT_EQ(f->help_file, "hmmenu.hlp");
    // Guards the two reads of keys[0] below.
    ASSERT_EQ(f->keys.size(), 1u);
    EXPECT_EQ(f->keys[0].logical_key, key::PF5);
    EXPECT_EQ(f->keys[0].control, "^menu_tgg");
    EXPECT_TRUE(f->is_menu());
    struct P {
        const char* name;
        int line, col, width;
        bool upper;
        const char* label;
        const char* status;
    } params[] = {
        {"p_sys_date", 2, 9, 6, false, "Datum:", "Datum stampanja izvjestaja"},
        {"s_artiklod", 4, 6, 20, true, "Od:", "Pocetni abecedni filter"},
        {"s_artikldo", 5, 6, 20, true, "Do:", "Zavrsni abecedni filter"},
        {"file_name", 8, 12, 12, false, "Izlaz na:",
         "Prazno - na stampac, 'E' - na ekran, <ime datoteke> - na disk"},
    };
    // Unlike the search criteria, these fields are pinned to exact lines and columns.
    // lists_test.cpp fills the same four by name.
    for (const P& p : params) {
        const FieldDef* d = f->find(p.name);
        ASSERT_NE(d, nullptr) << p.name;
        EXPECT_EQ(d->line, p.line) << p.name;
        EXPECT_EQ(d->col, p.col) << p.name;
        EXPECT_EQ(d->width, p.width) << p.name;
        EXPECT_TRUE(d->clear_on_input) << p.name;
        EXPECT_EQ(d->case_fold == CaseFold::Upper, p.upper) << p.name;
        EXPECT_EQ(d->status, p.status) << p.name;
        EXPECT_TRUE(has_text(*f, p.line, 2, p.label)) << p.name;
    }
    EXPECT_EQ(f->find("p_sys_date")->edit, CharEdit::Digits);
    // Day, month and year take two digits each and fill the width of 6 without separators.
    EXPECT_EQ(f->find("p_sys_date")->date_format, "ddmmyy");
    for (const char* t : {"FILTERI", "MENU", "<F5> - FILTERI"}) {
        bool found = false;
        // A match inside a longer text is enough here, unlike the headings of the pick list, which
        // must be equal.
        for (const DisplayText& d : f->texts) found = found || d.text.find(t) != std::string::npos;
        EXPECT_TRUE(found) << t;
    }
    // "┐ Menu za izvjestaje ┌" in code page 437.
    EXPECT_TRUE(has_text(*f, 0, 30, "\xBF Menu za izvjestaje \xDA"));

    // The row with the empty label is still a menu item and counts in the size check. Its control
    // string names dsc_adr, which the fixture registers as a function that just returns 0.
    struct Item {
        const char* label;
        const char* control;
    } items[] = {{"a) Lista po nazivu", "^k_abcnaziv"},
                 {"b) Lista po prezim.", "^k_abcprezime"},
                 {"c) Lista po gradov.", "^k_abcgrad"},
                 {"", "^dsc_adr"},
                 {"x) Izlaz", "^sm_exit"}};
    const std::vector<const FieldDef*> menu = menu_items(*f);
    ASSERT_EQ(menu.size(), std::size(items));
    for (std::size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i]->line, static_cast<int>(3 + i));
        EXPECT_EQ(menu[i]->col, 33);
        EXPECT_EQ(menu[i]->init, items[i].label);
        EXPECT_EQ(menu[i]->control, items[i].control);
    }
}

TEST_F(FormsTest, EveryRegisteredFunctionOfTheAreaIsKnown) {
    // Names are registered without the caret that starts them in a control string: "^add_kupdob"
    // in the menu bar calls add_kupdob.
    for (const char* name : {"add_kupdob", "edit_kupdob", "prev_kupdob", "next_kupdob", "delete_kupdob",
                             "find_kupdob", "k_abcnaziv", "k_abcprezime", "k_abcgrad", "init_kupdob",
                             "update_kupdob_cd", "update_kupdob"})
        EXPECT_TRUE(registry.contains(name)) << name;
    // Covers the whole registry, so a name the area shares with another registered function fails
    // here as well.
    EXPECT_TRUE(registry.duplicates().empty());
}

}  // namespace
}  // namespace knjiga::test
