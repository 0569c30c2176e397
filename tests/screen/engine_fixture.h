#pragma once
// A fresh screen layer on the in-memory terminal with the engine's test
// forms installed and the clock fixed at Tuesday 22 December 2026.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "screen/keyset.h"
#include "screen/memory_terminal.h"
#include "screen/screen.h"

namespace knjiga {
extern const EmbeddedText engine_test_forms[];
extern const std::size_t engine_test_forms_count;
}  // namespace knjiga

namespace knjiga::test {

inline std::time_t fixed_day() {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 22;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// One call of a registered function, as the layer made it.
struct Call {
    std::string name;
    int field_no = 0;
    std::string text;
    int occ = 0;
    int flags = 0;
};

class EngineTest : public ::testing::Test {
protected:
    MemoryTerminal term;
    Screen screen{term};
    std::vector<Call> calls;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(screen.install_forms(engine_test_forms, engine_test_forms_count, &error)) << error;
        screen.set_clock(fixed_day);
    }

    // A second screen layer on the same terminal, with the test forms, showing
    // `form` under the entry keyset: one fresh start per row of a case table.
    static void start_entry(Screen& fresh, const char* form) {
        std::string error;
        ASSERT_TRUE(fresh.install_forms(engine_test_forms, engine_test_forms_count, &error)) << error;
        ASSERT_EQ(fresh.sm_form_display(form), 0);
        fresh.load_keyset(keyset_entry());
    }

    // Registers a field function that records its calls and returns result.
    void record_field_func(const std::string& name, int result = 0) {
        screen.register_field_func(name, [this, name, result](int no, const std::string& text, int occ, int flags) {
            calls.push_back({name, no, text, occ, flags});
            return result;
        });
    }
    void record_control_func(const std::string& name, int result = 0) {
        screen.register_control_func(name, [this, name, result](const std::string& s) {
            calls.push_back({name, 0, s, 0, 0});
            return result;
        });
    }
    void record_screen_func(const std::string& name) {
        screen.register_screen_func(name, [this, name](const std::string& form, int context) {
            calls.push_back({name, 0, form, 0, context});
            return 0;
        });
    }
    std::vector<std::string> call_names() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.name);
        return out;
    }
    std::string field(const std::string& name, int occ = 0) {
        std::string out;
        screen.sm_field_get_occ(out, name, occ);
        return out;
    }
    std::string status_line() const { return term.row_text(23); }
    // Opens a form for input under keyset_entry with the cursor on a field.
    void open_for_entry(const std::string& form, const std::string& first_field) {
        ASSERT_EQ(screen.sm_form_display(form), 0);
        screen.load_keyset(keyset_entry());
        screen.sm_field_goto(first_field);
    }
};

}  // namespace knjiga::test
