// knjiga: starts in the working directory on the real terminal and ends
// with the program's exit status.
#include <cstdio>
#include <exception>
#include <string>

#include "eracun/eracun_command.h"
#include "export/csv_export.h"
#include "program/application.h"
#include "store/file_defs.h"
#include "store/pg_copy.h"
#include "store/pg_store.h"
#include "screen/ncurses_terminal.h"

namespace {

// "knjiga baza uvoz": the working directory's data files into the database
// BAZA.CFG (or KNJIGA_DB) names; "knjiga baza izvoz DIR": the database
// back into data files in DIR.
int baza_main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if ((what != "uvoz" || argc != 2) && (what != "izvoz" || argc != 3)) {
        std::fprintf(stderr, "upotreba: knjiga baza uvoz | knjiga baza izvoz DIREKTORIJ\n");
        return 2;
    }
    std::string source;
    const std::string conninfo = knjiga::pg_setting(".", &source);
    if (conninfo.empty()) {
        std::fprintf(stderr, "knjiga: nije zadana baza (BAZA.CFG ili KNJIGA_DB)\n");
        return 1;
    }
    if (knjiga::pg_names_password(conninfo)) {
        std::fprintf(stderr, "knjiga: postavka baze (%s) sadrzi lozinku: upisite je u ~/.pgpass\n",
                     source.c_str());
        return 1;
    }
    std::string message;
    const int rc = what == "uvoz"
                       ? knjiga::pg_import_directory(conninfo, ".", knjiga::make_file_defs(), &message)
                       : knjiga::pg_export_directory(conninfo, argv[2], knjiga::make_file_defs(), &message);
    if (rc != 0) {
        std::fprintf(stderr, "knjiga: %s\n", message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "baza") return baza_main(argc - 1, argv + 1);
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
