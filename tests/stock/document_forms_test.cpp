// The document forms as the user meets them: the header fields and the six
// line arrays in their places with their edits, status texts and field
// functions, the menu bar, the line-detail window over the form's rows,
// the search windows and the price choice.
#include "common/form_checks.h"
#include "documents_fixture.h"
#include "screen/form.h"
#include "screen/keys.h"

namespace knjiga::test {
namespace {

using DocumentFormsTest = DocumentsFixture;

TEST_F(DocumentFormsTest, TheDocumentFormHoldsTheHeaderAndSixLineArraysScrollingTogether) {
    const FormDef* f = screen.form_def("faktur");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lines, 24);
    EXPECT_EQ(f->cols, 80);
    EXPECT_EQ(f->entry_func, "init_faktur");
    EXPECT_EQ(f->exit_func, "set_faktur_tip");
    EXPECT_EQ(f->help_file, "hmmenu.hlp");
    ASSERT_NO_FATAL_FAILURE(expect_places(*f, {
        {"f_firma", 1, 18, 30},    {"f_tip", 1, 67, 1},       {"f_adr1", 2, 18, 25},
        {"f_valuta", 2, 67, 4},    {"f_adr2", 3, 18, 25},     {"f_ziro", 4, 18, 30},
        {"f_br", 4, 67, 7},        {"f_dokum_cd", 6, 18, 20}, {"f_date", 6, 67, 6},
        {"f_date1", 8, 15, 6},     {"f_date2", 8, 42, 6},     {"f_date3", 8, 67, 6},
        {"f_rem", 9, 12, 65},      {"t_artikl", 13, 1, 24},   {"t_kol", 13, 26, 11},
        {"t_cijena", 13, 38, 11},  {"t_marza", 13, 50, 5},    {"t_porez", 13, 57, 5},
        {"t_vrijednost", 13, 64, 15}, {"f_ukupno", 20, 64, 15},
    }));
    // Six of up to 60 lines are on the screen. The arrays must share one scroll group and the same
    // counts, or a quantity could end up beside another line's article after scrolling.
    for (const char* n : {"t_artikl", "t_kol", "t_cijena", "t_marza", "t_porez", "t_vrijednost"}) {
        const FieldDef* d = f->find(n);
        EXPECT_EQ(d->occurs, 6) << n;
        EXPECT_EQ(d->max_occurs, 60) << n;
        EXPECT_EQ(d->scroll_group, "lines") << n;
    }
    // The name is longer than its place: 24 columns show part of up to 65 characters.
    EXPECT_EQ(f->find("t_artikl")->max_length, 65);
    EXPECT_TRUE(f->find("f_tip")->required);
    EXPECT_EQ(f->find("f_tip")->char_set, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_TRUE(f->find("f_br")->required);
    EXPECT_EQ(f->find("f_br")->justify, Justify::Right);
    EXPECT_TRUE(f->find("f_date")->required);
    // Dates are six digits without separators, day first: 150326 is 15 March. The width of 6
    // leaves no room for any.
    for (const char* n : {"f_date", "f_date1", "f_date2", "f_date3"}) {
        EXPECT_EQ(f->find(n)->date_format, "ddmmyy") << n;
        EXPECT_EQ(f->find(n)->edit, CharEdit::Digits) << n;
    }
    for (const char* n : {"f_firma", "f_tip", "f_adr1", "f_adr2", "f_ziro", "f_dokum_cd"})
        EXPECT_EQ(f->find(n)->case_fold, CaseFold::Upper) << n;
    // Protection is a set of bits, so these lines test one bit each and say nothing about the
    // others.
    EXPECT_TRUE(f->find("t_vrijednost")->protect & kProtTab);  // skipped by the cursor
    EXPECT_TRUE(f->find("f_ukupno")->protect & kProtEntry);
    // The total is calculated from the whole array of amounts, so it is not for typing; renaming
    // t_vrijednost means changing this expression as well.
    EXPECT_EQ(f->find("f_ukupno")->calc, "f_ukupno = @sum t_vrijednost");
    // The form refers to its functions by name, as text. This checks the names bound to leaving a
    // field, not that the functions run, so a renamed function has to be changed in the form and
    // here.
    const std::vector<std::pair<const char*, const char*>> hooks = {
        {"f_firma", "update_kupdob"},      {"t_artikl", "update_sklad"},
        {"t_cijena", "update_sklad_cijena"}, {"t_porez", "calc_faktur_fore"},
    };
    for (const auto& [n, fn] : hooks) EXPECT_EQ(f->find(n)->exit_func, fn) << n;
    // These two run on entering the field. t_porez has both kinds: copy_racun_porez on the way in
    // and calc_faktur_fore on the way out.
    EXPECT_EQ(f->find("f_br")->entry_func, "update_fak_num");
    EXPECT_EQ(f->find("t_porez")->entry_func, "copy_racun_porez");
    const std::vector<std::pair<const char*, const char*>> status = {
        {"f_firma", "Naziv poduzeca na koje se racun odnosi"},
        {"f_tip", "Tip racuna: U=ulazni, I=izlazni, C=kalkulac, P=predRn, N=narudzb"},
        {"f_adr1", "Adresa poduzeca na koje se racun odnosi"},
        {"f_valuta", "Valuta racuna"},
        {"f_ziro", "Broj ziro racuna"},
        {"f_br", "Redni broj racuna"},
        {"f_dokum_cd", "Interna sifra racuna"},
        {"f_date", "Datum knjizenja racuna"},
        {"f_date1", "Datum primitka racuna"},
        {"f_date2", "Datum roka placanja racuna"},
        {"f_date3", "Datum uplate racuna"},
        {"f_rem", "Za kalk. od MPC stisni F2 "},
    };
    for (const auto& [n, text] : status) EXPECT_EQ(f->find(n)->status, text) << n;
    // The binding may stand anywhere in the key list. It belongs to the F2 that the status text of
    // f_rem announces, so the two have to change together.
    bool pf2 = false;
    for (const KeyBinding& k : f->keys) pf2 = pf2 || (k.logical_key == key::PF2 && k.control == "^show_f_trans");
    EXPECT_TRUE(pf2);

    const auto menu = menu_items(*f);
    // Each row gives label, control string and status text, in menu order. The nine labels start
    // with nine different letters, CStampaj with C because Sljedeci has the S; a new item needs a
    // free letter if it is to be chosen by its letter.
    const std::vector<std::vector<const char*>> want = {
        {"Prethodni", "^prev_faktur", "Prethodni racun"},
        {"Sljedeci", "^next_faktur", "Sljedeci racun"},
        {"Trazi", "^find_faktur", "Trazenje odredjenog racuna"},
        {"Dodaj", "^add_faktur", "Knjizenje novog racuna, <End> - spremi"},
        {"Ispravi", "^edit_faktur", "Ispravak racuna koji je na ekranu, <End> - spremi"},
        {"Brisi", "^delete_faktur", "Brisanje racuna koji je na ekranu"},
        {"CStampaj", "^print_faktur", "Stampanje racuna koji je na ekranu"},
        {"Kopiraj", "^copy_faktur", "Kopiranje racuna sa promjenom tipa"},
        {"Xizlaz", "^sm_exit", "Povrat u meni materijalnog knjigovodstva"},
    };
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(menu.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(menu[i]->init, want[i][0]);
        EXPECT_EQ(menu[i]->control, want[i][1]);
        EXPECT_EQ(menu[i]->status, want[i][2]);
        EXPECT_EQ(menu[i]->line, 22);
    }
}

TEST_F(DocumentFormsTest, TheFormShowsItsLabelsAndAnEmptyDocumentTotalsZero) {
    start();
    open_faktur();
    for (const char* t : {"RACUNI", "Adr/Mbr", "Redni br.:", "Broj racuna:", "Rc. dobiven:", "Rc. platiti do:",
                          "Rc. placen:", "Napomena:", "Ukupno:", "Prethodni", "Kopiraj", "Xizlaz"})
        EXPECT_TRUE(term.mem.shows(t)) << t;
    // With no document stored the sum over the empty lines shows as 0.00, not as a blank field.
    EXPECT_EQ(field("f_ukupno"), "0.00");
    EXPECT_NE(term.mem.row_utf8(21).find("════"), std::string::npos);
}

TEST_F(DocumentFormsTest, TheDetailWindowLiesOverTheRowsAndHoldsTheDetails) {
    const FormDef* t = screen.form_def("faktur_t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->lines, 12);
    EXPECT_EQ(t->cols, 73);
    ASSERT_NO_FATAL_FAILURE(expect_places(*t, {
        {"t_artikl", 3, 1, 28}, {"t_jm", 3, 30, 4},  {"t_rabat", 3, 35, 5}, {"t_zt", 3, 41, 7},
        {"t_tbr", 3, 49, 5},    {"t_pp", 3, 55, 5},  {"t_malcij", 3, 61, 8},
    }));
    // Every field of this window is an array with the same 6 and 60 as the form's lines, so a row
    // here can stand for the same document line; the group keeps the details of one line together.
    for (const FieldDef& d : t->fields) {
        EXPECT_EQ(d.occurs, 6) << d.name;
        EXPECT_EQ(d.max_occurs, 60) << d.name;
        EXPECT_EQ(d.scroll_group, "details") << d.name;
    }
    // Here the name is limited to 40 characters, shown in 28 columns, against 65 in the document
    // form.
    EXPECT_EQ(t->find("t_artikl")->max_length, 40);
    // The same entry function serves t_porez in the document form, so a change to it affects both
    // fields.
    EXPECT_EQ(t->find("t_tbr")->entry_func, "copy_racun_porez");
    EXPECT_EQ(t->find("t_malcij")->exit_func, "calc_faktur_rew");
    EXPECT_EQ(t->find("t_malcij")->status, "Maloprodajna jed. cijena");
    EXPECT_EQ(t->find("t_pp")->status, "Prirodni porez");
    // Opened at line 10, its heads are on line 11 and its rows are the
    // form's rows 13 to 18.
    start();
    open_faktur();
    ASSERT_EQ(screen.sm_window_open("faktur_t", 10, 1), 0);
    for (const char* h : {"Artikl", "JM", "Rabat", "ZTr", "TBr", "PP", "MPC"})
        EXPECT_TRUE(term.mem.shows(h)) << h;
    EXPECT_NE(term.mem.row_utf8(11).find("MPC"), std::string::npos);
    screen.sm_window_close();
}

TEST_F(DocumentFormsTest, TheSearchWindowsAndThePriceChoice) {
    const FormDef* s = screen.form_def("faktur_s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lines, 6);
    EXPECT_EQ(s->cols, 50);
    EXPECT_EQ(s->entry_func, "clear_screen");
    EXPECT_EQ(s->find("f_firma")->width, 30);
    EXPECT_EQ(s->find("f_firma")->case_fold, CaseFold::Upper);
    EXPECT_EQ(s->find("f_date")->width, 6);
    EXPECT_TRUE(s->find("f_tip")->required);
    // The type is required but starts as R, so the search can be run without typing one.
    EXPECT_EQ(s->find("f_tip")->init, "R");
    EXPECT_EQ(s->find("f_tip")->status, "U - ulazni racuni, I - izlazni racuni, R - Revers");
    EXPECT_EQ(s->find("f_br")->justify, Justify::Right);

    const FormDef* c = screen.form_def("faktur_c");
    ASSERT_NE(c, nullptr);
    EXPECT_LE(c->lines, 21);  // opened at line 2, it ends above the status line
    // The list shows 15 of up to 50 rows and 20 of a name's 30 characters. Entering a row calls
    // copy_sf_full, and sf_full with its 40 columns has room for the whole name.
    const FieldDef* names = c->find("sf_firma");
    EXPECT_EQ(names->width, 20);
    EXPECT_EQ(names->max_length, 30);
    EXPECT_EQ(names->occurs, 15);
    EXPECT_EQ(names->max_occurs, 50);
    EXPECT_TRUE(names->menu_item);
    EXPECT_EQ(names->entry_func, "copy_sf_full");
    EXPECT_EQ(c->find("sf_dokum_cd")->max_length, 20);
    EXPECT_EQ(c->find("sf_br")->justify, Justify::Right);
    EXPECT_EQ(c->find("sf_full")->width, 40);

    const FormDef* p = screen.form_def("sklad_cc");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->lines, 7);
    EXPECT_EQ(p->cols, 26);
    EXPECT_EQ(p->find("s_xcijena")->occurs, 4);

    // The definitions above are read without a running program; from here on the windows are
    // really opened, over the document form.
    start();
    open_faktur();
    ASSERT_EQ(screen.sm_window_open("faktur_s", 15, 5), 0);
    EXPECT_TRUE(term.mem.shows("Unos polja za trazenje racuna"));
    EXPECT_TRUE(term.mem.shows("<End> - Izvrsenje"));
    screen.sm_window_close();
    ASSERT_EQ(screen.sm_window_open("faktur_c", 2, 10), 0);
    for (const char* h : {"Trazenje racuna", "Naziv", "Datum", "Br. Dok.", "Tip", "Broj"})
        EXPECT_TRUE(term.mem.shows(h)) << h;
    // The name has 29 characters: too long for the 20 columns of the list, but within its 30. A
    // name of 20 or fewer would not show that sf_full gets the whole text.
    screen.sm_field_put_occ("sf_firma", 1, "DOBAVLJAC S DUGIM NAZIVOM DOO");
    // Called directly with the row number, counted from 1 as in the put above, instead of moving
    // the cursor onto the row.
    docs.copy_sf_full(1);
    EXPECT_EQ(field("sf_full"), "DOBAVLJAC S DUGIM NAZIVOM DOO");
    screen.sm_window_close();
}

}  // namespace
}  // namespace knjiga::test
