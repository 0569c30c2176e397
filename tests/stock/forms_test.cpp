// The article forms as the user meets them: every field in its place with
// its edits, status text and next field, the column heads, the menu bar
// with its commands, and the windows.
#include "common/form_checks.h"
#include "screen/form.h"
#include "screen/keys.h"
#include "stock_fixture.h"

namespace knjiga::test {
namespace {

using StockFormsTest = StockFixture;

// Works on the form's definition alone and opens nothing, so a failure here points at the
// definition and not at the drawing. The form as drawn is checked further down, after start() and
// open_sklad().
TEST_F(StockFormsTest, EveryFieldOfTheArticleFormIsInItsPlace) {
    const FormDef* f = screen.form_def("sklad");
    // Fatal, because the lines below dereference f.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lines, 24);
    EXPECT_EQ(f->cols, 80);
    EXPECT_EQ(f->entry_func, "init_sklad");
    EXPECT_EQ(f->help_file, "hmmenu.hlp");
    // Each entry is name, line, column and width. The line columns fill the form exactly: t_cijena
    // takes 52 to 63, one blank follows, and t_ukupno starts at 65 and ends with 65 + 15 = 80, the
    // form's width. Widening one means moving those after it. The macro is needed because a fatal
    // failure inside a helper returns from the helper only, and the test would go on.
    ASSERT_NO_FATAL_FAILURE(expect_places(*f, {
        {"s_artikl", 1, 11, 40},    {"s_artikl_cdl", 1, 64, 10}, {"s_jm", 3, 19, 4},
        {"s_date", 3, 34, 6},       {"s_proizv", 3, 56, 20},     {"s_mcijena", 5, 15, 12},
        {"s_scijena", 5, 42, 12},   {"s_0cijena", 5, 66, 12},    {"s_ukmx", 6, 11, 16},
        {"s_uksr", 6, 38, 16},      {"s_uk0", 6, 66, 12},        {"s_valuta", 8, 11, 4},
        {"s_marza", 8, 45, 5},      {"s_min", 8, 68, 10},        {"s_dcijena", 9, 15, 12},
        {"s_ukdc", 10, 11, 16},     {"s_promtg", 10, 40, 11},    {"s_kol", 10, 64, 14},
        {"t_firma", 13, 0, 20},     {"t_tip", 13, 21, 1},        {"t_br", 13, 23, 7},
        {"t_date", 13, 31, 6},      {"t_kol", 13, 38, 11},       {"t_valuta", 13, 50, 1},
        {"t_cijena", 13, 52, 12},   {"t_ukupno", 13, 65, 15},
    }));
    // The length held can exceed the width shown: s_proizv shows 20 of 30 characters and t_valuta
    // 1 of 4. Changing a place on the screen must not shorten what the field holds.
    EXPECT_EQ(f->find("s_proizv")->max_length, 30);
    EXPECT_EQ(f->find("t_valuta")->max_length, 4);
    EXPECT_TRUE(f->find("s_artikl")->required);
    EXPECT_TRUE(f->find("s_artikl_cdl")->required);
    EXPECT_EQ(f->find("s_artikl_cdl")->case_fold, CaseFold::Upper);
    EXPECT_EQ(f->find("s_valuta")->case_fold, CaseFold::Upper);
    EXPECT_EQ(f->find("s_date")->date_format, "ddmmyy");
    EXPECT_EQ(f->find("t_br")->justify, Justify::Right);
    EXPECT_EQ(f->find("s_valuta")->next, "s_dcijena");
    EXPECT_EQ(f->find("s_dcijena")->next, "s_marza");
    EXPECT_EQ(f->find("s_min")->next, "s_promtg");
    // The expressions are compared as text and not evaluated, so even an added blank fails. By the
    // first one, 20 pieces at a highest price of 7 give 140.
    EXPECT_EQ(f->find("s_ukmx")->calc, "s_ukmx=s_mcijena*s_kol");
    EXPECT_EQ(f->find("t_ukupno")->calc, "t_ukupno=t_kol*t_cijena");
    // An empty text is an expectation too: s_artikl_cdl and s_proizv must have no status text.
    const std::vector<std::pair<const char*, const char*>> status = {
        {"s_artikl", "Naziv artikla na skladistu"},
        {"s_artikl_cdl", ""},
        {"s_jm", "Jedinica mjere artikla"},
        {"s_date", "Datum otvaranja skladisne kartice"},
        {"s_proizv", ""},
        {"s_mcijena", "Cijena artikla - najveca (sa ulaza)"},
        {"s_scijena", "Cijena artikla - prosjecna (sa ulaza)"},
        {"s_0cijena", "Cijena artikla - Izlazna (najveca, prosjecna ili proizvoljno)"},
        {"s_marza", "Trgovacka marza artikla"},
        {"s_min", "Minimalno potrebna zaliha na skladistu (za kalkulaciju nabavne liste)"},
        {"s_dcijena", "Devizna cijena artikla"},
        {"s_promtg", "Promet artikla za tekucu godinu"},
        {"s_kol", "Stanje artikla na skladistu"},
    };
    for (const auto& [name, text] : status) EXPECT_EQ(f->find(name)->status, text) << name;
    EXPECT_EQ(f->find("s_jm")->edit, CharEdit::AlNum);
    EXPECT_EQ(f->find("s_valuta")->edit, CharEdit::Alpha);
    EXPECT_EQ(f->find("s_date")->edit, CharEdit::Digits);
    for (const char* n : {"s_mcijena", "s_scijena", "s_0cijena", "s_dcijena", "s_marza", "s_min", "s_promtg", "s_kol"})
        EXPECT_EQ(f->find(n)->edit, CharEdit::Numeric) << n;
    // Tests one bit of the protection, so a field may carry other protection bits as well.
    for (const char* n : {"s_ukmx", "s_uksr", "s_uk0", "s_ukdc"}) EXPECT_TRUE(f->find(n)->protect & kProtEntry) << n;
    for (const char* t : {"t_firma", "t_tip", "t_br", "t_date", "t_kol", "t_valuta", "t_cijena", "t_ukupno"}) {
        const FieldDef* d = f->find(t);
        EXPECT_EQ(d->occurs, 7) << t;
        EXPECT_EQ(d->max_occurs, 100) << t;
        EXPECT_TRUE(d->protect & kProtEntry) << t;
        // The eight columns share one group so that they scroll together; a column outside it
        // would show values of another document line in the same row.
        EXPECT_EQ(d->scroll_group, "trans") << t;
    }
    // The flags collect over all bindings, so their order and any further keys don't matter, but
    // key and control must match in the same binding. The control with a caret calls a function;
    // "mmenu" without one is a form.
    bool pf1 = false, spf10 = false;
    for (const KeyBinding& k : f->keys) {
        pf1 = pf1 || (k.logical_key == key::PF1 && k.control == "^show_F1");
        spf10 = spf10 || (k.logical_key == key::SPF(10) && k.control == "mmenu");
    }
    EXPECT_TRUE(pf1);
    EXPECT_TRUE(spf10);
}

TEST_F(StockFormsTest, TheMenuBarCallsTheCommandsInOrder) {
    const FormDef* f = screen.form_def("sklad");
    ASSERT_NE(f, nullptr);
    std::vector<std::pair<std::string, std::string>> items;
    for (const FieldDef* d : menu_items(*f)) items.emplace_back(d->init, d->control);
    // Compared as a whole, so an added, missing or moved item fails, as does a changed label.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Prethodni", "^prev_sklad"}, {"Sljedeci", "^next_sklad"},     {"Trazi", "^find_sklad"},
        {"Dodaj", "^add_sklad"},      {"Ispravi", "^edit_sklad"},      {"Brisi", "^delete_sklad"},
        {"Racuni", "^toggle_sklad"},  {"Nova_God", "^sklad_new_year"}, {"Xizlaz", "^sm_exit"},
    };
    EXPECT_EQ(items, want);
    for (const FieldDef* d : menu_items(*f)) EXPECT_EQ(d->line, 22) << d->init;
    // Matched to the items by position: moving a menu item means moving its text here too.
    const std::vector<std::string> status = {
        "Prethodna skladisna kartica",
        "Sljedeca skladisna kartica",
        "Trazenje odredjene skladisne kartice",
        "Dodavanje nove skladisne kartice, <End> - spremi",
        "Ispravak skladisne kartice koja je na ekranu, <End> - spremi",
        "Brisanje skladisne kartice koja je na ekranu",
        "Promjena tipa racuna koji su izlistani na stavkama (donja polovina ekrana)",
        "Postavljanje parametara za otvaranje nove poslovne godine",
        "Povrat u meni materijalnog knjigovodstva",
    };
    std::vector<std::string> got;
    for (const FieldDef* d : menu_items(*f)) got.push_back(d->status);
    EXPECT_EQ(got, status);
    for (const auto& [label, control] : want) {
        // The screen has sm_exit itself; the other names, with the caret cut off ("^prev_sklad"
        // becomes "prev_sklad"), must be registered functions, or the item would call nothing.
        if (control == "^sm_exit") continue;
        EXPECT_TRUE(screen.has_function(control.substr(1))) << control;
    }
}

TEST_F(StockFormsTest, TheOpenFormShowsTitleHeadsAndMenu) {
    start();
    open_sklad();
    for (const char* t : {"SKLADISTE", "Dob./Kup.", "Br.r.", "Datum", "Kolicina", "Vrijednost", "Cijena",
                          "Prethodni", "Nova_God", "Xizlaz"})
        EXPECT_TRUE(term.mem.screen_utf8().find(t) != std::string::npos) << t;
    // The blanks around V matter: they keep the check from being met by the V of "Vrijednost". Row
    // 12 is the line of heads just above the first document line on 13.
    EXPECT_NE(term.mem.row_utf8(12).find(" V "), std::string::npos);
    EXPECT_NE(term.mem.row_utf8(21).find("════"), std::string::npos);
}

TEST_F(StockFormsTest, TheWindowsHoldTheirFields) {
    const FormDef* o = screen.form_def("sklad_o");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->lines, 7);
    EXPECT_EQ(o->cols, 78);
    EXPECT_EQ(o->find("s_pcijenamx")->width, 10);
    EXPECT_EQ(o->find("s_pcijenasr")->width, 10);
    EXPECT_EQ(o->find("s_prompg")->width, 9);
    // The tiny addend keeps the division defined when last year's price is zero. A price of 6
    // against 5 gives about 20 percent; 0 against 0 gives -100. The addend in the next expression
    // has one more zero, so the two texts can't be swapped.
    EXPECT_EQ(o->find("s_odstmx")->calc, "s_odstmx=s_mcijena/(s_pcijenamx+0.00000001)*100 -100");
    EXPECT_EQ(o->find("s_odstsr")->calc, "s_odstsr=s_scijena/(s_pcijenasr+0.000000001)*100 -100");
    EXPECT_TRUE(o->find("s_odstmx")->protect & kProtEntry);

    const FormDef* s = screen.form_def("sklad_s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lines, 6);
    EXPECT_EQ(s->cols, 43);
    EXPECT_EQ(s->find("s_artikll")->width, 30);
    EXPECT_EQ(s->find("s_artikll")->max_length, 65);
    EXPECT_EQ(s->find("s_artikl_cdll")->width, 10);
    EXPECT_EQ(s->find("s_artikl_cdll")->case_fold, CaseFold::Upper);

    const FormDef* c = screen.form_def("sklad_c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->lines, 21);  // opened at line 2, it ends above the status line
    EXPECT_EQ(c->cols, 47);
    const FieldDef* names = c->find("ss_artikl_a");
    EXPECT_EQ(names->width, 30);
    EXPECT_EQ(names->max_length, 65);
    // Fifteen names are in view and up to 50 are held, each showing 30 of its 65 characters.
    EXPECT_EQ(names->occurs, 15);
    EXPECT_EQ(names->max_occurs, 50);
    EXPECT_TRUE(names->menu_item);
    EXPECT_EQ(names->entry_func, "copy_ss_full");
    EXPECT_EQ(c->find("ss_artikl_cdl")->width, 10);
    EXPECT_EQ(c->find("ss_full")->width, 42);

    const FormDef* g = screen.form_def("get_ftip");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->lines, 3);
    EXPECT_EQ(g->cols, 10);
    EXPECT_EQ(g->find("fff_tip")->case_fold, CaseFold::Upper);
    // The set holds capitals only, so it relies on the folding above: a small "u" is not in it
    // until it is folded to "U".
    EXPECT_EQ(g->find("fff_tip")->char_set, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F(StockFormsTest, WindowsShowHeadingsAndFeet) {
    start();
    open_sklad();
    // Fatal, since after a failed open the closing call would not match any window opened here.
    // Each window is closed before the next opens, so the texts are looked for with one window at
    // a time. All fit the 24 by 80 form at these places: this one ends at 12 + 7 = 19 lines and 1
    // + 78 = 79 columns.
    ASSERT_EQ(screen.sm_window_open("sklad_o", 12, 1), 0);
    EXPECT_TRUE(term.mem.shows("Prosla godina"));
    EXPECT_TRUE(term.mem.shows("<End> - spremi (samo u 'Dodaj' ili 'Ispravi')"));
    EXPECT_TRUE(term.mem.shows("Promet prosle"));
    screen.sm_window_close();
    ASSERT_EQ(screen.sm_window_open("sklad_s", 15, 5), 0);
    EXPECT_TRUE(term.mem.shows("Unos polja za trazenje"));
    EXPECT_TRUE(term.mem.shows("<End> - Izvrsenje"));
    screen.sm_window_close();
    ASSERT_EQ(screen.sm_window_open("sklad_c", 2, 10), 0);
    EXPECT_TRUE(term.mem.shows("Trazenje skladisne kartice"));
    screen.sm_window_close();
    ASSERT_EQ(screen.sm_window_open("get_ftip", 19, 51), 0);
    EXPECT_TRUE(term.mem.shows("Tip:"));
    screen.sm_window_close();
}

}  // namespace
}  // namespace knjiga::test
