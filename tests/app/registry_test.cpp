// The function registry and the compiled-in forms: every function a form
// names can be reached, and every name registered is one the program knows.
#include <algorithm>
#include <set>

#include "app/frame_area.h"
#include "app/function_registry.h"
#include "app_fixture.h"
#include "known_functions.h"
#include "screen/form_parser.h"

namespace knjiga::test {
namespace {

// Starts the whole program and cross-checks three things that must agree: the registry of callable
// functions, the name lists kept for the tests, and the forms with their control strings. The
// checks run both ways, from registered names to the lists and from the names in forms back to the
// registry. Small helpers split a control string into the function it calls or the form it opens.
// The last test needs no running program and exercises a bare registry installed into a screen of
// its own.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The function a control string calls ("^name words"), or "" for a form.
std::string called_function(const std::string& control) {
    if (control.empty() || control[0] != '^') return {};
    std::string name = control.substr(1);
    // Without a space find gives npos and substr keeps the whole name, so "^a words" and "^a" both
    // give "a".
    name = name.substr(0, name.find(' '));
    return name;
}

// The form a control string opens ("form", "&(l,c)form"), or "".
std::string opened_form(const std::string& control) {
    if (control.empty() || control[0] == '^') return {};
    std::string s = control;
    // Drops the position prefix: "&(5,10)config" has its bracket at index 6, so the name starts at
    // 7. With no closing bracket only the "&" goes.
    if (s[0] == '&') s = s.substr(s.find(')') == std::string::npos ? 1 : s.find(')') + 1);
    return s;
}

using RegistryTest = AppFixture;

TEST_F(RegistryTest, EveryNameRegisteredIsKnownWithItsKind) {
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    const FunctionRegistry& r = app().registry();
    // The registry refuses a second use of a name and notes it here, so two areas claiming one
    // name show up at this line.
    EXPECT_TRUE(r.duplicates().empty());
    for (const auto& e : r.field_funcs()) EXPECT_TRUE(listed(kFieldFunctions, e.name)) << e.name;
    for (const auto& e : r.control_funcs()) EXPECT_TRUE(listed(kControlFunctions, e.name)) << e.name;
    for (const auto& e : r.screen_funcs()) EXPECT_TRUE(listed(kScreenFunctions, e.name)) << e.name;
    // The application frame's own.
    for (const char* n : {"set_config", "menu_tgg"})
        EXPECT_TRUE(std::any_of(r.control_funcs().begin(), r.control_funcs().end(),
                                [&](const auto& e) { return e.name == n; })) << n;
    for (const char* n : {"init_mm", "init_izvj", "enter_key", "clear_screen"})
        EXPECT_TRUE(std::any_of(r.screen_funcs().begin(), r.screen_funcs().end(),
                                [&](const auto& e) { return e.name == n; })) << n;
    // Every name reaches the screen layer.
    for (const auto& e : r.field_funcs()) EXPECT_TRUE(app().screen().has_function(e.name));
    for (const auto& e : r.control_funcs()) EXPECT_TRUE(app().screen().has_function(e.name));
    for (const auto& e : r.screen_funcs()) EXPECT_TRUE(app().screen().has_function(e.name));
    // The lists are complete.
    EXPECT_EQ(r.field_funcs().size(), 24u);
    // The loops above visit only what is registered and would pass if a function had dropped out;
    // the fixed totals catch that. Adding or removing a function means changing its total here.
    EXPECT_EQ(r.control_funcs().size(), 106u);
    EXPECT_EQ(r.screen_funcs().size(), 14u);
    app().shutdown();
}

TEST_F(RegistryTest, EveryFunctionAFormNamesIsRegistered) {
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    Screen& s = app().screen();
    const FunctionRegistry& reg = app().registry();
    auto in = [](const auto& list, const std::string& fn) {
        return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.name == fn; });
    };
    // The screen layer calls a function by the kind of the place that names
    // it: a form's entry and exit name screen functions, a field's entry and
    // exit field functions, control strings control functions.
    enum class Kind { Screen, Field };
    // An empty name means the place calls nothing. Being known to the screen is not enough, since
    // has_function answers for a name of any kind; the second check looks in the list that fits
    // the place.
    auto check = [&](const std::string& form, const std::string& what, const std::string& fn, Kind kind) {
        if (fn.empty()) return;
        EXPECT_TRUE(s.has_function(fn)) << form << ": " << what << " names " << fn;
        if (kind == Kind::Screen) {
            EXPECT_TRUE(in(reg.screen_funcs(), fn)) << form << ": " << what << " names " << fn
                                                    << ", which is not a screen function";
        } else {
            EXPECT_TRUE(in(reg.field_funcs(), fn)) << form << ": " << what << " names " << fn
                                                   << ", which is not a field function";
        }
    };
    // Control strings may also name one of the built-in controls, which count as valid without
    // being in the registry, but the screen must still know them.
    auto check_control = [&](const std::string& form, const std::string& what, const std::string& fn) {
        if (fn.empty()) return;
        EXPECT_TRUE(s.has_function(fn)) << form << ": " << what << " names " << fn;
        EXPECT_TRUE(in(reg.control_funcs(), fn) || listed(kBuiltinControls, fn))
            << form << ": " << what << " names " << fn << ", which is not a control function";
    };
    // Collected rather than failed at once, so one message lists every missing form, each named
    // once however many keys or rows open it.
    std::set<std::string> missing_forms;
    for (const std::string& name : s.form_names()) {
        const FormDef* def = s.form_def(name);
        ASSERT_NE(def, nullptr);
        check(name, "entry", def->entry_func, Kind::Screen);
        check(name, "exit", def->exit_func, Kind::Screen);
        for (const KeyBinding& k : def->keys) {
            check_control(name, "key", called_function(k.control));
            // A leading "^" decides which helper answers, so for one control string at most one of
            // the two gives a name.
            const std::string f = opened_form(k.control);
            if (!f.empty() && s.form_def(f) == nullptr) missing_forms.insert(f);
        }
        for (const FieldDef& f : def->fields) {
            check(name, "field " + f.name + " entry", f.entry_func, Kind::Field);
            check(name, "field " + f.name + " exit", f.exit_func, Kind::Field);
            // Entry and exit functions are checked for every field, the control string only for
            // menu rows.
            if (!f.menu_item) continue;
            check_control(name, "menu row " + f.init, called_function(f.control));
            const std::string target = opened_form(f.control);
            if (!target.empty() && s.form_def(target) == nullptr) missing_forms.insert(target);
        }
    }
    // Every form a key or a menu row opens is installed.
    std::string list;
    for (const auto& f : missing_forms) list += " " + f;
    EXPECT_TRUE(missing_forms.empty()) << "forms named but not installed:" << list;
    app().shutdown();
}

TEST_F(RegistryTest, EveryCompiledInFormParsesAndIsInstalled) {
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    std::size_t count = 0;
    for (const auto& area : app().areas()) {
        for (const EmbeddedText& t : area->forms()) {
            FormDef def;
            std::string error;
            // Parses the embedded text again, apart from the start of the program, so that a
            // failure can show the parser's own error text.
            EXPECT_TRUE(parse_form(std::string_view(t.bytes, t.size), def, &error))
                << area->name() << "/" << t.name << ": " << error;
            EXPECT_EQ(def.name, t.name) << "a form's name is its file's name";
            EXPECT_NE(app().screen().form_def(t.name), nullptr) << t.name;
            ++count;
        }
    }
    // Keeps the test from passing on nothing, should the areas hand over no forms and the loops
    // never run.
    EXPECT_GE(count, 5u);
    for (const char* f : {"cdpmm", "mmenu", "fdpmm", "kupdobmm", "config"})
        EXPECT_NE(app().screen().form_def(f), nullptr) << f;
    app().shutdown();
}

TEST_F(RegistryTest, EveryWindowFitsWithItsFrameAboveTheStatusLine) {
    // A window is drawn with a frame one cell outside it; one taller than 21
    // lines or wider than 78 columns would lose part of it under the status
    // line or past the edge.
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    for (const std::string& name : app().screen().form_names()) {
        const FormDef* def = app().screen().form_def(name);
        ASSERT_NE(def, nullptr);
        // Only the exact 24 by 80 size is exempt. For the rest, 21 lines and two of frame make 23,
        // leaving one for the status line; 78 columns and two of frame make 80.
        if (def->lines == 24 && def->cols == 80) continue;  // a full screen
        EXPECT_LE(def->lines, 21) << name;
        EXPECT_LE(def->cols, 78) << name;
    }
    app().shutdown();
}

TEST_F(RegistryTest, SettingsFormFollowsItsLayout) {
    make_app();
    ASSERT_EQ(app().start(), Application::kRunning);
    const FormDef* def = app().screen().form_def("config");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->lines, 10);
    EXPECT_EQ(def->cols, 52);
    struct Want {
        const char* name;
        int width, max_length;
        const char* set;
        const char* status;
    } fields[] = {
        {"c_naziv", 27, 50, "", "Naziv korisnika; osobe ili poduzeca."},
        {"c_graph", 1, 1, "CMX",
         "C - color (EGA, VGA, CGA...), M - mono (HERCULES, LCD, MDA...), X - ostalo"},
        {"c_printer", 1, 1, "EILX",
         "I - IBM standard, E - Epson standard, L - HP LaserJet standard, X - ostalo"},
        {"c_font", 3, 10, "", "ID Fonta za HP LaserJet standard"},
        {"c_chars", 1, 1, "GO", "O - {|,=,-}, G - {\xb3,\xcd,\xc4}."},
    };
    for (const Want& w : fields) {
        const FieldDef* f = def->find(w.name);
        ASSERT_NE(f, nullptr) << w.name;
        EXPECT_EQ(f->width, w.width) << w.name;
        // Compares the room for text, which is never less than the visible width: c_naziv shows 27
        // characters but takes 50, while for c_graph both are 1.
        EXPECT_EQ(std::max(f->max_length, f->width), w.max_length) << w.name;
        EXPECT_EQ(f->status, w.status) << w.name;
        // An empty set in the table marks a free text field, so c_naziv and c_font skip the
        // character checks.
        if (*w.set) {
            EXPECT_EQ(f->edit, CharEdit::CharSet) << w.name;
            EXPECT_EQ(f->char_set, w.set) << w.name;
            EXPECT_EQ(f->case_fold, CaseFold::Upper) << w.name;
        }
    }
    std::string texts;
    // The line break after each text keeps a label from being found across the seam of two
    // neighbouring texts.
    for (const DisplayText& t : def->texts) texts += t.text + "\n";
    for (const char* label : {"Konfiguracija", "Naziv korisnika:", "Graficka kartica:", "Printer:",
                              "Font:", "Znakovi za okvire tablica na izvjestajima:",
                              "<End> - spremi, <Esc> - izlaz bez spremanja"})
        EXPECT_NE(texts.find(label), std::string::npos) << label;
    app().shutdown();
}

TEST(FunctionRegistryTest, KeepsTheOrderAndRefusesASecondName) {
    FunctionRegistry r;
    int called = 0;
    EXPECT_TRUE(r.add_control("a", [&](const std::string&) { return ++called; }));
    EXPECT_TRUE(r.add_field("b", [](int, const std::string&, int, int) { return 0; }));
    EXPECT_TRUE(r.add_screen("c", [](const std::string&, int) { return 0; }));
    // Names are shared by all kinds: "a" is already a control function, so a screen function
    // cannot take it either.
    EXPECT_FALSE(r.add_screen("a", [](const std::string&, int) { return 1; }));
    EXPECT_FALSE(r.add_field("", [](int, const std::string&, int, int) { return 0; }));
    // Both refusals are noted, the empty name as well as the repeated "a", in the order they came.
    ASSERT_EQ(r.duplicates().size(), 2u);
    EXPECT_EQ(r.duplicates()[0], "a");
    EXPECT_TRUE(r.contains("b"));
    EXPECT_FALSE(r.contains("d"));
    // Only "c" is there; the refused "a" left no entry behind.
    EXPECT_EQ(r.screen_funcs().size(), 1u);
    ScriptTerminal term;
    Screen screen(term);
    r.install(screen);
    EXPECT_TRUE(screen.has_function("a"));
    EXPECT_TRUE(screen.has_function("b"));
    EXPECT_TRUE(screen.has_function("c"));
    screen.sm_control("^a words");
    // Exactly one call: adding and installing run nothing, and the control string reaches the
    // first "a", as the refused one would leave the counter alone.
    EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace knjiga::test
