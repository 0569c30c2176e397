// Typing, moving and validating on a data form.
#include "engine_fixture.h"

namespace knjiga::test {

namespace {

struct TypingCase {
    const char* field;   // the cursor starts here
    const char* before;  // text put into the field first ("" = none)
    const char* keys;    // typed, then <End> (XMIT under keyset_entry)
    const char* expect;  // the field's text afterwards
    int bells;           // bells rung
};

const TypingCase kTyping[] = {
    {"d_naziv", "", "abc", "ABC", 0},                               // upper case
    {"d_naziv", "", "ab<Left>x", "AX", 0},                          // overwrite
    {"d_naziv", "", "ab<Left><Ins>x", "AXB", 0},                    // insert
    {"d_naziv", "", "abc<BSpace>", "AB", 0},                        // backspace
    {"d_naziv", "", "abc<C-H>", "AB", 0},                           // Ctrl-H is backspace too
    {"d_naziv", "", "abc<Left><Left><Left><Del>", "BC", 0},         // delete
    {"d_naziv", "", "abcd<Left><Left><C-End>xy", "XY", 0},          // Ctrl-End erases the whole field
    {"d_sifra", "", "1a23456", "123456", 1},                                // digits only
    {"d_sifra", "", "1234567", "123456", 1},                        // width 6, no more
    {"d_tip", "", "xs", "S", 1},                                    // one of a set, upper case
    {"d_potvrda", "", "yd", "d", 1},                                // yes/no takes d/n only
    {"d_iznos", "", "-12.5x", "-12.50", 1},                         // numeric; formatted on leaving
    {"d_iznos", "", "1.2.3", "1.23", 1},                            // one decimal point
    {"d_iznos", "", "12,5", "12.50", 0},                            // a decimal comma is the point
    {"d_iznos", "", "1,2.3", "1.23", 1},                            // still one decimal point
    {"d_napomena", "staro", "novo", "novo", 0},                     // clear on input
    {"d_napomena", "staro", "<Right>x", "sxaro", 0},                // no clearing after a move
    {"d_napomena", "", "abcdefghijklmnopqrstuvwxyz0123456", "abcdefghijklmnopqrstuvwxyz0123", 3},  // 30 held
    {"d_napomena", "", "<BSpace>", "", 1},                          // nothing to erase
};

}  // namespace

TEST_F(EngineTest, TypingTable) {
    for (const TypingCase& c : kTyping) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.keys);
        Screen fresh(term);
        ASSERT_NO_FATAL_FAILURE(start_entry(fresh, "engine_data"));
        fresh.sm_field_put("d_naziv", std::string(c.field) == "d_naziv" ? "" : "X");
        if (*c.before) fresh.sm_field_put(c.field, c.before);
        fresh.sm_array_unmark();
        fresh.sm_field_goto(c.field);
        int bells = term.bell_count();
        term.type(std::string(c.keys) + "<End>");
        EXPECT_EQ(fresh.sm_form_input(), key::XMIT);
        std::string out;
        fresh.sm_field_get(out, c.field);
        EXPECT_EQ(out, c.expect);
        EXPECT_EQ(term.bell_count() - bells, c.bells);
        EXPECT_EQ(term.keys_left(), 0u);
    }
}

namespace {

// The first character typed into a field just entered replaces its value;
// a key that moves or edits inside the field first keeps the value to edit.
struct ReplaceCase {
    const char* field;
    const char* before;
    const char* keys;    // typed after the cursor entered the field
    const char* expect;  // the field's text while the cursor is still in it
};

const ReplaceCase kReplace[] = {
    {"d_iznos", "25.00", "5", "5"},                   // a number: not 55.00
    {"d_iznos", "35.00", "0", "0"},                   // not 05.00
    {"d_iznos", " 5.00", "25", "25"},                 // not 2500
    {"d_iznos", "25.00", "<Right>0", "20.00"},        // moved first: edited in place
    {"d_iznos", "25.00", "<Right><Right><C-End>7", "7"},  // Ctrl-End erases it all
    {"d_datum", "221226", "01", "01"},                // a date
    {"d_datum", "221226", "<Right><Right>0", "220226"},
    {"d_datum", "221226", "<Right><Right><Right><C-End>", ""},
    {"d_naziv", "UPLATA R-1/2027", "r-2", "R-2"},     // a text: no tail kept
    {"d_naziv", "UPLATA R-1/2027", "<Del>x", "XLATA R-1/2027"},
    {"d_naziv", "UPLATA R-1/2027", "<BSpace>x", "XPLATA R-1/2027"},
    {"d_naziv", "UPLATA", "<Right><Left>x", "XPLATA"},  // back at the start, still in place
    {"d_napomena", "staro", "novo", "novo"},          // clear on input, as before
};

}  // namespace

TEST_F(EngineTest, FirstCharacterTypedReplacesTheValue) {
    for (const ReplaceCase& c : kReplace) {
        SCOPED_TRACE(std::string(c.field) + " " + c.before + " <- " + c.keys);
        Screen fresh(term);
        ASSERT_NO_FATAL_FAILURE(start_entry(fresh, "engine_data"));
        fresh.sm_field_put(c.field, c.before);
        fresh.sm_field_goto(c.field);
        term.type(c.keys);
        EXPECT_THROW(fresh.sm_form_input(), ScriptEnded);
        std::string out;
        fresh.sm_field_get(out, c.field);
        EXPECT_EQ(out, c.expect);
    }
}

TEST_F(EngineTest, ReturningToAFieldReplacesItsValueAgain) {
    open_for_entry("engine_data", "d_naziv");
    term.type("ab<Tab><S-Tab>c");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_EQ(field("d_naziv"), "C") << "typed, left and entered again: replaced";
}

TEST_F(EngineTest, ShiftingFieldShowsTheEndBeingTyped) {
    open_for_entry("engine_data", "d_napomena");
    screen.sm_field_put("d_naziv", "X");
    term.type("abcdefghijklmno<Tab><End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(field("d_napomena"), "abcdefghijklmno");
    // Left the field: it shows its start again.
    int col = 0;
    EXPECT_EQ(term.find("abcdefghij", &col), 3);
    EXPECT_EQ(col, 10);
    EXPECT_FALSE(term.shows("abcdefghijk"));
}

TEST_F(EngineTest, ShiftingFieldScrollsWhileTheCursorIsInIt) {
    open_for_entry("engine_data", "d_napomena");
    term.type("abcdefghijklmno");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_TRUE(term.shows("ghijklmno")) << term.screen_utf8();
    EXPECT_FALSE(term.shows("abcdef"));
    EXPECT_EQ(term.cursor_row(), 3);
    EXPECT_EQ(term.cursor_col(), 19);
}

// A field typed full keeps all of its characters in view while the cursor
// is still in it; the cursor rests on the last position.
TEST_F(EngineTest, FullFieldShowsAllItsCharactersWhileBeingTyped) {
    struct Case {
        const char* field;
        const char* keys;
        const char* shown;  // the field's cells, starting at its column
        int row, col;       // the field's place
    } cases[] = {
        {"d_tip", "s", "S", 2, 21},               // one character wide
        {"d_datum", "221226", "221226", 2, 7},    // a date typed in full
        {"d_napomena", "abcdefghijklmnopqrstuvwxyz0123", "uvwxyz0123", 3, 10},  // shifting, 30 held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Screen fresh(term);
        ASSERT_NO_FATAL_FAILURE(start_entry(fresh, "engine_data"));
        fresh.sm_field_goto(c.field);
        term.type(c.keys);
        EXPECT_THROW(fresh.sm_form_input(), ScriptEnded);
        const std::string shown(c.shown);
        EXPECT_EQ(term.row_text(c.row).substr(static_cast<std::size_t>(c.col), shown.size()), shown)
            << term.screen_utf8();
        EXPECT_EQ(term.cursor_row(), c.row);
        EXPECT_EQ(term.cursor_col(), c.col + static_cast<int>(shown.size()) - 1);
    }
}

namespace {

struct MoveCase {
    const char* from;
    const char* keys;
    const char* to;
    int occ;
};

// Under keyset_entry; d_naziv holds "X", the others are empty.
const MoveCase kMoves[] = {
    {"d_naziv", "<Enter>", "d_sifra", 1},      // Enter is NL: the next field
    {"d_naziv", "<Tab>", "d_sifra", 1},
    {"d_sifra", "<S-Tab>", "d_naziv", 1},
    {"d_naziv", "<Down>", "d_datum", 1},       // the field below, nearest column
    {"d_datum", "<Up>", "d_naziv", 1},
    {"d_naziv", "<Up>", "t_kol", 3},           // wraps to the bottom of the screen
    {"t_kol", "<Down><Down><Down>", "t_kol", 4},  // down the array, then it scrolls
    {"d_naziv", "<Right><Right>", "d_sifra", 1},  // past the end of the text
    {"d_sifra", "<Left>", "d_naziv", 1},
    {"d_datum", "<Home>", "d_naziv", 1},
    {"d_naziv", "<C-L>", "t_cijena", 3},       // the last field the cursor may enter
    {"d_iznos", "<Tab>", "d_potvrda", 1},      // next= field
    {"d_kol", "<Tab>", "d_napomena", 1},
    {"t_cijena", "<Tab>", "t_artikl", 2},      // a table row is crossed before going down
    {"d_saldo", "<Tab>", "t_artikl", 1},       // the protected total is skipped
};

}  // namespace

TEST_F(EngineTest, MovementTable) {
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(std::string(c.from) + " " + c.keys);
        Screen fresh(term);
        ASSERT_NO_FATAL_FAILURE(start_entry(fresh, "engine_data"));
        fresh.sm_field_put("d_naziv", "X");
        fresh.sm_field_goto(c.from);
        term.type(std::string(c.keys) + "<End>");
        EXPECT_EQ(fresh.sm_form_input(), key::XMIT);
        EXPECT_EQ(fresh.sm_field_first_elem(fresh.sm_field_current()), fresh.sm_field_no(c.to));
        EXPECT_EQ(fresh.sm_occ_current(), c.occ);
    }
}

TEST_F(EngineTest, EnterAndEndSwapBetweenTheKeysets) {
    ASSERT_EQ(screen.sm_form_display("engine_data"), 0);
    screen.sm_field_put("d_naziv", "X");
    screen.sm_field_goto("d_naziv");
    screen.load_keyset(keyset_normal());
    term.type("<End><Enter>");  // End moves on, Enter transmits
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(screen.sm_field_current(), screen.sm_field_no("d_sifra"));
    screen.load_keyset(keyset_entry());
    term.type("<Enter><End>");  // Enter moves on, End transmits
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(screen.sm_field_current(), screen.sm_field_no("d_datum"));
}

TEST_F(EngineTest, InputReturnsOnExitAndFunctionKeysWithoutValidating) {
    open_for_entry("engine_data", "d_naziv");  // required and empty
    term.type("<Esc>");
    EXPECT_EQ(screen.sm_form_input(), key::EXIT);
    term.type("<F5>");
    EXPECT_EQ(screen.sm_form_input(), key::PF5);
    term.type("<F2>");
    EXPECT_EQ(screen.sm_form_input(), key::PF2);
    term.type("<S-F10>");  // bound to a form in the form: still returned here
    EXPECT_EQ(screen.sm_form_input(), key::SPF(10));
    EXPECT_EQ(screen.current_form_name(), "engine_data");
    EXPECT_EQ(term.bell_count(), 0);
}

namespace {

struct CheckCase {
    const char* field;
    const char* keys;     // typed into the empty field, then the key leaving it
    const char* message;  // shown on the status line
};

const CheckCase kChecks[] = {
    {"d_naziv", "<Tab>", "Unos obavezan."},
    {"d_naziv", "<Down>", "Unos obavezan."},       // leaving by an arrow validates too
    {"d_naziv", "<Right>", "Unos obavezan."},
    {"d_sifra", "12<Tab>", "Premalo znamenaka."},  // a must-fill field of digits
    {"d_sifra", "12<S-Tab>", "Premalo znamenaka."},
    {"d_datum", "310299<Tab>", "Inkorektan datum; unesite ispravan datum."},
    {"d_datum", "290201<Up>", "Inkorektan datum; unesite ispravan datum."},
    {"d_datum", "3112<Enter>", "Nepotpun unos."},  // fewer than six digits
    {"d_iznos", "12345678901<Tab>", "Iznos polja prevelik."},  // "12345678901.00" is 14 wide
};

}  // namespace

TEST_F(EngineTest, FailedChecksKeepTheCursorAndShowTheMessage) {
    for (const CheckCase& c : kChecks) {
        SCOPED_TRACE(c.field);
        Screen fresh(term);
        ASSERT_NO_FATAL_FAILURE(start_entry(fresh, "engine_data"));
        if (std::string(c.field) != "d_naziv") fresh.sm_field_put("d_naziv", "X");
        fresh.sm_field_goto(c.field);
        term.type(c.keys);
        EXPECT_THROW(fresh.sm_form_input(), ScriptEnded);  // waiting for the space bar
        EXPECT_EQ(term.row_text(23).substr(0, std::string(c.message).size()), c.message);
        term.type("<Esc>");
        EXPECT_EQ(fresh.sm_form_input(), key::EXIT);
        EXPECT_EQ(fresh.sm_field_current(), fresh.sm_field_no(c.field));
        EXPECT_EQ(term.row_text(23).find(c.message), std::string::npos);
    }
}

TEST_F(EngineTest, XmitValidatesTheWholeFormAndStopsAtTheFirstFault) {
    open_for_entry("engine_data", "d_datum");
    term.type("<End>");  // d_naziv is required
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_TRUE(status_line().starts_with("Unos obavezan."));
    EXPECT_EQ(screen.sm_field_current(), screen.sm_field_no("d_naziv"));
    term.type("abc<End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(screen.sm_form_validate(), 0);
}

TEST_F(EngineTest, FieldFunctionFlags) {
    record_field_func("next_code");
    record_field_func("check_kol");
    open_for_entry("engine_data", "d_naziv");
    screen.sm_field_put("d_naziv", "X");
    screen.sm_array_unmark();
    term.type("<Tab>");  // into d_sifra: its entry function
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "next_code");
    EXPECT_EQ(calls[0].flags, kFlagEntry);
    EXPECT_EQ(calls[0].field_no, screen.sm_field_no("d_sifra"));
    EXPECT_EQ(calls[0].occ, 1);

    calls.clear();
    screen.sm_field_goto("d_kol");
    term.type("5<Tab>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "check_kol");
    EXPECT_EQ(calls[0].text, "5.000");  // after the currency format
    EXPECT_EQ(calls[0].flags, kReasonOther | kFlagModified);

    calls.clear();
    screen.sm_field_goto("d_kol");
    term.type("<Tab>");  // validated before, still modified
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].flags, kReasonOther | kFlagModified | kFlagValidated);

    calls.clear();
    screen.sm_array_unmark();
    EXPECT_EQ(screen.sm_field_validate("d_kol"), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].flags, kReasonField | kFlagValidated);

    calls.clear();
    EXPECT_EQ(screen.sm_form_validate(), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].flags & kReasonMask, kReasonForm);
}

TEST_F(EngineTest, FieldFunctionResultDecidesAndWholeFormValidationSaysSo) {
    // Like the program's look-ups: refuse when called for the field, accept
    // (do nothing) during whole-form validation.
    screen.register_field_func("check_kol", [this](int, const std::string&, int, int flags) {
        calls.push_back({"check_kol", 0, "", 0, flags});
        return (flags & kReasonMask) == kReasonForm ? 0 : -1;
    });
    open_for_entry("engine_data", "d_kol");
    screen.sm_field_put("d_naziv", "X");
    term.type("7<Tab><End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(screen.sm_field_current(), screen.sm_field_no("d_kol"));  // Tab was refused
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].flags & kReasonMask, kReasonOther);
    EXPECT_EQ(calls[1].flags & kReasonMask, kReasonForm);
}

TEST_F(EngineTest, FieldFunctionIsNotCalledUntilTheFieldIsValid) {
    record_field_func("tip_exit");
    open_for_entry("engine_data", "d_tip");
    screen.sm_field_put("d_naziv", "X");
    screen.sm_field_put("d_tip", "X");  // not one of S, U, I
    term.type("<Tab>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_TRUE(status_line().starts_with("Inkorektan unos.")) << status_line();
    EXPECT_TRUE(calls.empty());
    term.type("u<Tab><End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].text, "U");
}

TEST_F(EngineTest, ProtectionBits) {
    open_for_entry("engine_data", "d_naziv");
    screen.sm_field_put("d_naziv", "X");
    screen.sm_field_protect("d_sifra");
    term.type("<Tab><End>");  // d_sifra can no longer be tabbed into
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(screen.sm_field_current(), screen.sm_field_no("d_datum"));
    screen.sm_field_goto("d_sifra");
    term.type("12<End>");  // nor typed into
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(field("d_sifra"), "");
    EXPECT_EQ(term.bell_count(), 2);
    screen.sm_field_unprotect("d_sifra");
    screen.sm_field_goto("d_naziv");
    term.type("<Tab>123456<End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(field("d_sifra"), "123456");
}

TEST_F(EngineTest, ClearKeyEmptiesUnprotectedFields) {
    open_for_entry("engine_data", "d_datum");
    screen.sm_field_put("d_naziv", "X");
    screen.sm_field_put("d_datum", "010199");
    screen.sm_field_put("d_svega", "5");  // protected from clearing
    term.type("<C-PgDn>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_EQ(field("d_naziv"), "");
    EXPECT_EQ(field("d_datum"), "");
    EXPECT_EQ(field("d_svega"), "5.00");
    EXPECT_EQ(screen.sm_field_current(), screen.sm_field_no("d_naziv"));
}

TEST_F(EngineTest, HelpWithoutHelpText) {
    // The form help key (Alt-F1) shows the help file's text on the status line.
    open_for_entry("engine_data", "d_naziv");
    term.type("<M-F1>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_TRUE(status_line().starts_with("Nema ON LINE HELP-a."));
    screen.set_help_text("hmmenu.hlp", "Pomoc za kartice");
    term.type("<M-F1>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_TRUE(status_line().starts_with("Pomoc za kartice"));
}

TEST_F(EngineTest, StatusTextOfTheCurrentField) {
    open_for_entry("engine_data", "d_naziv");
    term.type("<Tab>");
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    EXPECT_TRUE(status_line().starts_with("Unos obavezan."));
    EXPECT_THROW(screen.sm_form_input(), ScriptEnded);
    // "Naziv %A0F;kartice%%": the word in another attribute, %% a percent sign.
    EXPECT_TRUE(status_line().starts_with("Naziv kartice%")) << status_line();
    EXPECT_NE(term.attr_at(23, 6), term.attr_at(23, 0));
    EXPECT_EQ(term.attr_at(23, 13), term.attr_at(23, 6));
}

}  // namespace knjiga::test

namespace knjiga::test {

TEST_F(EngineTest, ProtectedFromValidationSkipsTheChecks) {
    open_for_entry("engine_data", "d_datum");
    screen.sm_field_protect("d_naziv");  // required, empty, but not validated
    term.type("<End>");
    EXPECT_EQ(screen.sm_form_input(), key::XMIT);
    EXPECT_EQ(screen.sm_field_validate("d_naziv"), 0);
    EXPECT_EQ(screen.sm_field_validate("nema_ga"), -1);
}

TEST_F(EngineTest, HiddenFieldsCarryValuesWithoutShowing) {
    ASSERT_EQ(screen.sm_form_display("engine_menu"), 0);
    screen.sm_field_put("sm_menu", "Q");
    screen.sm_refresh();
    EXPECT_EQ(field("sm_menu"), "Q");
    EXPECT_EQ(term.char_at(12, 0), ' ');
}

}  // namespace knjiga::test
