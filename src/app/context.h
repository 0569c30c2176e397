#pragma once
// What a work area receives from the application: the services that live
// for the whole run. Each work area (address book, stock, ledger, ...) owns
// a module object built from this context; the module keeps its record
// buffers, its browse key and its forms' state, and registers its
// functions with the screen layer (app/work_area.h).
#include <string>
#include <vector>

#include "store/filedef.h"

namespace knjiga {

class Isam;      // store/isam.h
class Screen;    // screen/screen.h
class Report;    // report/report.h
struct Config;   // app/config.h: the configuration record, frame_ascii, rate_table
struct Lookups;  // app/lookups.h

struct AppContext {
    Isam& isam;
    Screen& screen;
    std::vector<FileDef>& file_defs;  // opened: file_no set (store/file_defs.h order)
    Config& config;
    Report& report;
    // The report forms' menu/fields state (0 menu part, 1 parameter
    // fields): reset by their entry functions, flipped by menu_tgg. Points
    // into the application; null only in a test that builds a bare context.
    int* menu_toggle_state = nullptr;
    // The working directory: data files, CONFIG.ZUR and description files.
    std::string directory = ".";
    // The typed look-ups into other areas; filled by the program after every
    // area is built (app/lookups.h).
    Lookups& lookups;
};

}  // namespace knjiga
