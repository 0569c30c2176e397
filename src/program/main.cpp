// knjiga: starts in the working directory on the real terminal and ends
// with the program's exit status.
#include <cstdio>
#include <exception>
#include <string>

#include "eracun/eracun_command.h"
#include "export/csv_export.h"
#include "program/application.h"
#include "screen/ncurses_terminal.h"

int main(int argc, char** argv) {
    // "knjiga export [DIR]": the data files as CSV, without the screen.
    if (argc > 1 && std::string(argv[1]) == "export") return knjiga::export_main(argc - 1, argv + 1);
    // "knjiga eracun ...": e-invoices written and read, without the screen.
    if (argc > 1 && std::string(argv[1]) == "eracun") return knjiga::eracun_main(argc - 1, argv + 1);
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
