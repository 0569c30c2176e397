#pragma once
// The program: owns the data files, the screen, the configuration, the
// report engine and one module per work area, and runs start-up, the
// application loop on the main menu, and shutdown.
//
// A test makes a fresh Application on a MemoryTerminal in a temporary
// directory, with string streams for the console.
#include <iosfwd>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/config.h"
#include "app/context.h"
#include "app/function_registry.h"
#include "app/lookups.h"
#include "app/messages.h"
#include "app/work_area.h"
#include "screen/screen.h"
#include "store/filedef.h"
#include "store/isam.h"

namespace knjiga {

class Report;
class FrameArea;

class Application {
public:
    // start() returns this when start-up succeeded and the loop may run.
    static constexpr int kRunning = -1;
    // Printed after the screen is restored at the end.
    static constexpr const char* kFarewell = "\n\nUgodan odmor!\n\n";
    // Printed, before "Err: %d", when another copy of the program holds the
    // data files.
    static constexpr const char* kInUse = "\nDatoteke koristi drugi program; ne mogu ih otvoriti.\n";
    // Printed (with the file's name) when a data file's header states
    // another record length: the file is left as it is and the program ends.
    static constexpr const char* kOtherLength =
        "\nDatoteka %s.dat ima zapise druge duzine: nije popravljana, ostaje kakva jest.\n";
    // Printed for each record a rebuild kept under a key made unique (the
    // file's name, the record's place, the key value it shared with an
    // earlier record, the value it is kept under).
    static constexpr const char* kDuplicateKept =
        "\nDatoteka %s.dat: zapis br. %ld ima isti kljuc \"%s\" kao raniji zapis; sacuvan je pod "
        "kljucem \"%s\". Ispravite ga ili obrisite.\n";
    // Printed after a rebuild that had to give up records (duplicates whose
    // key could not be made unique).
    static constexpr const char* kGivenUp =
        "\nDatoteka %s.dat: %ld zapisa s istim kljucem nije se moglo sacuvati.\n";
    // Printed (with the file's name) after a rebuild that found the file's
    // last record cut short; the rest of the file is kept.
    static constexpr const char* kCutShort =
        "\nDatoteka %s.dat: zadnji zapis je bio odrezan i nije se mogao sacuvati.\n";

    // Printed (with where the setting came from and the connection
    // string without a password) when the database server of BAZA.CFG or
    // KNJIGA_DB cannot be reached or holds tables of another version; the
    // server's reason follows and the program ends.
    static constexpr const char* kNoServer = "\nNe mogu raditi s bazom podataka (%s: %s):\n";
    // Printed (with where the setting came from) when the setting names a
    // password: it belongs in ~/.pgpass (or the file PGPASSFILE names).
    static constexpr const char* kPasswordInSetting =
        "\nPostavka baze (%s) sadrzi lozinku: upisite je u ~/.pgpass, ne u postavku.\n";

    // `directory` holds the data files and CONFIG.ZUR (or BAZA.CFG, the
    // connection string of a database server that holds the books). Console lines go to
    // `out`; the start-up waits read one character from `in`.
    explicit Application(Terminal& terminal, std::string directory = ".",
                         std::ostream& out = std::cout, std::istream& in = std::cin);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The whole program: start(), the loop on "cdpmm", shutdown(). Returns
    // the exit status (0 normal end, 1 start-up failure). A terminal that
    // hangs up (TerminalLost) ends the loop, and the files are closed.
    int run();

    // Start-up up to and including the opening of the data files. Returns
    // kRunning, or the exit status when the program must end.
    int start();
    // The screen layer's application loop on the main menu; returns when the
    // user has left it and confirmed.
    int loop();
    // Closes the files, restores the screen, prints the farewell. Returns 0.
    int shutdown();

    // Opens (creating or rebuilding as needed) the eleven data files,
    // positions the registers and loads the rate table. Returns 0 or the
    // ISAM code that stopped it; fatal() tells when it ended the program
    // itself (and with which status).
    int open_all_files();
    // Closes every data file; a failure is shown as a message.
    void close_all_files();

    // Set by open_all_files when it ends the program itself: the exit status.
    int fatal() const { return fatal_; }

    Screen& screen() { return screen_; }
    Isam& isam() { return isam_; }
    Config& config() { return config_; }
    std::vector<FileDef>& file_defs() { return file_defs_; }
    Report& report();
    AppContext& context() { return *ctx_; }
    const FunctionRegistry& registry() const { return registry_; }
    FrameArea& frame();
    const std::vector<std::unique_ptr<WorkArea>>& areas() const { return areas_; }
    // The look-ups the areas offered (also ctx.lookups).
    const Lookups& lookups() const { return lookups_; }
    const std::string& directory() const { return directory_; }

private:
    // Console output happens with the screen handed back to the console.
    void console_begin();
    void console_end();
    void restore_screen();
    void position_registers();
    int open_one(FileDef& def, int index);
    // Connects the store to the server BAZA.CFG or KNJIGA_DB names (none:
    // the data files). 0, or the code after the message was printed.
    int connect_server();
    // "OPEN ERROR: n" and a line naming the file and what the code means:
    // the first of `files` (those the failed step opens), or the one of
    // them the program may not read or write.
    void open_error(int rc, const std::vector<std::string>& files);

    std::string directory_;
    Console console_;
    Config config_;
    Isam isam_;
    std::vector<FileDef> file_defs_;
    Screen screen_;
    struct ReportHolder;
    std::unique_ptr<ReportHolder> report_;
    int menu_toggle_state_ = 0;
    Lookups lookups_;  // filled by the areas, handed to them in the context
    std::unique_ptr<AppContext> ctx_;
    FunctionRegistry registry_;
    std::vector<std::unique_ptr<WorkArea>> areas_;
    FrameArea* frame_ = nullptr;
    bool console_mode_ = false;
    bool screen_restored_ = false;
    int fatal_ = kRunning;
};

// Creates the module of every work area on the context, the application
// frame first (src/program/areas.cpp: one line per area).
std::vector<std::unique_ptr<WorkArea>> make_work_areas(AppContext& ctx);

}  // namespace knjiga
