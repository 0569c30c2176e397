// knjiga: starts in the working directory on the real terminal and ends
// with the program's exit status.
#include <cstdio>
#include <exception>
#include <string>

#include "program/application.h"
#include "screen/ncurses_terminal.h"

int main() {
    try {
        knjiga::NcursesTerminal terminal;
        std::string error;
        if (!terminal.open(&error)) {
            std::fprintf(stderr, "knjiga: %s\n", error.c_str());
            return 1;
        }
        knjiga::Application app(terminal, ".");
        return app.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "knjiga: %s\n", e.what());
        return 1;
    }
}
