// The pattern a register builds on the layer: a menu bar whose commands run
// their own input, a search window and a pick list.
#include "engine_fixture.h"

namespace knjiga::test {

namespace {

class RegisterTest : public EngineTest {
protected:
    std::vector<std::string> saved;  // names saved by the add command
    std::string chosen;              // the row the search chose

    void SetUp() override {
        EngineTest::SetUp();
        // Add: clear the form, type under keyset_entry until saved or left.
        screen.register_control_func("add_data", [this](const std::string&) {
            int back = screen.sm_field_current();
            screen.clear_screen();
            screen.load_keyset(keyset_entry());
            screen.sm_field_goto_no(1);
            for (;;) {
                int k = screen.sm_form_input();
                if (k == key::XMIT) {
                    std::string name;
                    screen.sm_field_get(name, "d_naziv");
                    if (name == "DUP") {
                        screen.sm_message("Ponavljanje kartice");
                        screen.sm_field_goto_no(1);
                        continue;
                    }
                    saved.push_back(name);
                    break;
                }
                if (k == key::EXIT) break;
                if (k == key::PF5) screen.sm_field_put("d_sifra", "000042");
            }
            screen.sm_field_goto_no(back);
            screen.load_keyset(keyset_normal());
            return 0;
        });
        // Find: criteria window, then a pick list filled from "the file".
        screen.register_control_func("prev_data", [this](const std::string&) {
            screen.sm_window_open("engine_win", 15, 5);
            screen.load_keyset(keyset_entry());
            int k = screen.sm_form_input();
            std::string from;
            screen.sm_field_get(from, "file_name");
            if (k == key::XMIT) {
                screen.sm_window_open("engine_list", 2, 10);
                screen.sm_clear_all();
                const char* rows[] = {"ANA", "BOZO", "CVITA"};
                for (int i = 0; i < 3; ++i)
                    if (std::string(rows[i]) >= from) screen.sm_field_put_occ("ll_naziv", screen.sm_num_occ("ll_naziv") + 1, rows[i]);
                screen.load_keyset(keyset_normal());
                k = screen.sm_list_select();
                if (k == key::XMIT) screen.sm_field_get_occ(chosen, "ll_naziv", screen.sm_occ_current());
                screen.sm_window_close();
            }
            screen.sm_window_close();
            screen.load_keyset(keyset_normal());
            if (!chosen.empty()) screen.sm_field_put("d_naziv", chosen);
            return 0;
        });
    }
};

}  // namespace

TEST_F(RegisterTest, AddKeepsTheUserInInputOnADuplicate) {
    // "d" chooses Dodaj; a duplicate shows its message; F5 proposes a code.
    term.type("ddup<End> " "<C-End>nova<F5><End>");
    EXPECT_THROW(screen.sm_jplcall("engine_data"), ScriptEnded);
    EXPECT_EQ(saved, (std::vector<std::string>{"NOVA"}));
    EXPECT_EQ(field("d_sifra"), "000042");
    // Back on the menu bar item the command was chosen from.
    std::string item;
    screen.sm_field_get_no(item, screen.sm_field_current());
    EXPECT_EQ(item, "Dodaj");
}

TEST_F(RegisterTest, SearchWindowAndPickList) {
    term.type("p" "<Tab><Tab>B<End>" "<Down><Enter>");
    EXPECT_THROW(screen.sm_jplcall("engine_data"), ScriptEnded);
    EXPECT_EQ(chosen, "CVITA");
    EXPECT_EQ(screen.current_form_name(), "engine_data");
    EXPECT_EQ(field("d_naziv"), "CVITA");
    EXPECT_TRUE(term.shows("CVITA"));
    EXPECT_FALSE(term.shows("Filter za ispis"));
}

TEST_F(RegisterTest, AbandonedSearchLeavesTheFormUnchanged) {
    screen.sm_form_display("engine_data");
    screen.sm_field_put("d_naziv", "STARO");
    term.type("<Esc>");
    screen.sm_control("^prev_data");
    EXPECT_EQ(field("d_naziv"), "STARO");
    EXPECT_EQ(screen.form_depth(), 1);
}

}  // namespace knjiga::test
