// A small program on the real terminal: one form, the keyboard of data
// entry, a key binding, a question. The end-to-end test drives it in tmux.
#include <cstdio>
#include <string>

#include "screen/keyset.h"
#include "screen/ncurses_terminal.h"
#include "screen/screen.h"

namespace knjiga {
extern const EmbeddedText demo_forms[];
extern const std::size_t demo_forms_count;
}  // namespace knjiga

int main() {
    using namespace knjiga;
    NcursesTerminal term;
    std::string error;
    if (!term.open(&error)) {
        std::fprintf(stderr, "screen_demo: %s\n", error.c_str());
        return 1;
    }
    int saved = 0;
    {
        // The screen works on term, so this inner block ends its life before the terminal is
        // closed on the normal way out.
        Screen screen(term);
        if (!screen.install_forms(demo_forms, demo_forms_count, &error)) {
            // Closed first so that the message reaches the ordinary terminal and not the drawn
            // screen.
            term.close();
            std::fprintf(stderr, "screen_demo: %s\n", error.c_str());
            return 1;
        }
        screen.set_colour(true);
        // The handler holds screen by reference, which is valid because it is called from the loop
        // below while screen still exists.
        screen.register_control_func("demo_f5", [&screen](const std::string&) {
            screen.sm_field_put("poruka", "F5 pritisnut");
            return 0;
        });
        screen.sm_form_display("demo");
        screen.load_keyset(keyset_entry());
        screen.sm_field_goto("ime");
        // The loop ends only when EXIT is pressed and the question is answered with YES; any other
        // answer returns to the form.
        for (;;) {
            int k = screen.sm_form_input();
            if (k == key::XMIT) {
                ++saved;
                std::string ime;
                screen.sm_field_get(ime, "ime");
                screen.sm_field_put("poruka", "Spremljeno: " + ime);
            } else if (k == key::EXIT) {
                if (screen.sm_query("Zelite li zavrsiti (da/ne)? ") == key::YES) break;
            } else if (k == key::PF5) {
                // Runs the function registered above, named here with a leading "^".
                screen.sm_control("^demo_f5");
            }
        }
    }
    term.close();
    std::printf("screen_demo: spremljeno %d puta\n", saved);
    return 0;
}
