#include "program/application.h"

#include <unistd.h>

#include <cerrno>

#include "app/frame_area.h"
#include "app/lookups.h"
#include "app/start_position.h"
#include "report/report.h"
#include "app/screen_report_host.h"
#include "screen/keyset.h"
#include "store/file_defs.h"
#include "store/isam_codes.h"
#include "store/pg_store.h"

namespace knjiga {

namespace {

// ISAM initialisation: node buffers, file numbers, node sectors.
constexpr int kIsamBuffers = 6;
constexpr int kIsamNodeSectors = 16;
// Attribute code of status-line questions.
constexpr int kQueryAttr = 147;

std::string join_path(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The line under "OPEN ERROR: n": which file, and what the code means.
// `files` are those the failed step opens, the one it names first.
std::string open_error_line(int rc, const std::string& dir, const std::vector<std::string>& files) {
    std::string file = files.front();
    const char* meaning = nullptr;
    switch (rc) {
    case kIsamIoError:
        meaning = "ne moze se citati ili pisati (greska diska)";
        for (const std::string& f : files) {
            if (::access(join_path(dir, f.c_str()).c_str(), R_OK | W_OK) == 0) continue;
            if (errno == EACCES || errno == EPERM) meaning = "nema dozvole za citanje i pisanje";
            else if (errno == EROFS) meaning = "disk je samo za citanje";
            else continue;
            file = f;
            break;
        }
        break;
    case kIsamNotFound: meaning = "ne postoji"; break;
    case kIsamBadType:
    case kIsamVersion: meaning = "nije datoteka ovog programa (drugi tip ili inacica zaglavlja)"; break;
    case kIsamDamaged:
    case kIsamNodeSize:
    case kIsamKeyLength:
    case kIsamTooManyKeys: meaning = "ostecena je"; break;
    case kIsamCompacted: meaning = "oznacena je kao sazeta i ne moze se koristiti"; break;
    case kIsamDiskFull: meaning = "nema mjesta na disku"; break;
    case kIsamOtherLength: meaning = "ima zapise druge duzine"; break;
    case kIsamKeyCount: file = files.back(); meaning = "indeks ima drugi broj kljuceva"; break;
    case kIsamNotPlainFile:
        meaning = "nije obicna datoteka (veza, mapa ili datoteka s vise imena) i nije dirana; "
                  "premjestite je iz mape podataka i pokrenite program ponovo";
        break;
    case kIsamBadLog:
        meaning = "dnevnik snimanja nije ispravan i nije primijenjen, datoteke nisu mijenjane; "
                  "premjestite ga iz mape podataka i pokrenite program ponovo";
        break;
    default: meaning = "ne moze se otvoriti"; break;
    }
    return "Datoteka " + file + ": " + meaning + ".\n";
}

}  // namespace

struct Application::ReportHolder {
    ReportHolder(Screen& screen, Config& config)
        : host(screen), report(host, [&config] {
              // Read again at every report, so the settings form takes
              // effect with the next report.
              ReportSettings s;
              s.c_printer = config.c_printer();
              s.c_font = config.c_font();
              s.frame_ascii = config.frame_ascii;
              return s;
          }) {}
    ScreenReportHost host;
    Report report;
};

Application::Application(Terminal& terminal, std::string directory, std::ostream& out,
                         std::istream& in)
    : directory_(std::move(directory)),
      console_(out, in),
      isam_(directory_),
      file_defs_(make_file_defs()),
      screen_(terminal) {
    config_.path = join_path(directory_, Config::kFileName);
    report_ = std::make_unique<ReportHolder>(screen_, config_);
    report_->report.set_keep_dir(directory_);
    ctx_ = std::unique_ptr<AppContext>(
        new AppContext{isam_, screen_, file_defs_, config_, report_->report, &menu_toggle_state_, directory_, lookups_});
    areas_ = make_work_areas(*ctx_);
    // Every area is built: each offers its look-ups, then all can use them.
    for (auto& a : areas_) a->offer_lookups(lookups_);
    for (auto& a : areas_)
        if (auto* f = dynamic_cast<FrameArea*>(a.get())) frame_ = f;
}

Application::~Application() = default;

Report& Application::report() { return report_->report; }
FrameArea& Application::frame() { return *frame_; }

int Application::run() {
    const int status = start();
    if (status != kRunning) return status;
    try {
        loop();
    } catch (const TerminalLost&) {
        // Nobody is left to answer: leave the files closed properly.
    }
    return shutdown();
}

int Application::start() {
    // The input options (arrow keys between fields, wrapping, validation on
    // leaving by arrow, no current-field highlight, menu choice by leading
    // letters) are the screen layer's own behaviour.
    screen_.set_query_attr(kQueryAttr);
    read_config(config_, screen_);  // a missing file leaves the record empty
    screen_.load_keyset(keyset_normal());
    screen_.set_colour(config_.colour());
    config_.update_frame_ascii();

    for (auto& a : areas_) a->register_functions(registry_);
    registry_.install(screen_);

    for (auto& a : areas_) {
        const auto forms = a->forms();
        std::string error;
        if (!forms.empty() && !screen_.install_forms(forms.data(), forms.size(), &error)) {
            // The user sees nothing on the screen; the fault is the
            // program's own, so a diagnostic goes to the error stream once
            // the terminal is back in its normal mode.
            restore_screen();
            std::cerr << "knjiga: forms of " << a->name() << ": " << error << '\n';
            return 1;
        }
    }

    const int rc = open_all_files();
    if (fatal_ != kRunning) return fatal_;
    if (rc != 0) {
        restore_screen();
        console_.write(kFarewell);
        console_.print("Err: %d", rc);
        console_.wait_key();
        console_.write("\n");  // the shell's prompt starts on a line of its own
        return 1;
    }
    return kRunning;
}

int Application::loop() { return screen_.sm_jplcall("cdpmm"); }

int Application::shutdown() {
    close_all_files();
    restore_screen();
    console_.write(kFarewell);
    return 0;
}

void Application::console_begin() {
    if (console_mode_ || screen_restored_) return;
    screen_.sm_suspend();
    console_mode_ = true;
}

void Application::console_end() {
    if (!console_mode_) return;
    screen_.sm_resume();
    screen_.sm_refresh();
    console_mode_ = false;
}

void Application::restore_screen() {
    if (screen_restored_) return;
    if (!console_mode_) screen_.sm_suspend();
    console_mode_ = false;
    screen_restored_ = true;
}

int Application::open_one(FileDef& def, int index) {
    int rc = isam_.isam_open_files(def);
    if (rc == 0) return 0;
    if (rc == kIsamNotFound) {
        rc = isam_.isam_create_files(def);
        if (rc != 0) {
            console_begin();
            console_.print("\nCREIFIL %d  %d", rc, index);
            if (rc != kIsamExists) return rc;
            // The data file is there without its index: rebuild below.
        } else {
            rc = isam_.isam_close_files(def);
            if (rc != 0) {
                console_begin();
                console_.print("\nCLIFIL %d  %d", rc, index);
                return rc;
            }
            rc = isam_.isam_open_files(def);
            if (rc != 0) {
                console_begin();
                console_.print("\nOPNIFIL %d  %d", rc, index);
                return rc;
            }
            return 0;
        }
    } else if (rc != kIsamDamaged && rc != kIsamExists && rc != kIsamKeyCount) {
        open_error(rc, {def.name + ".dat", def.name + ".idx"});
        return rc;
    }

    console_begin();
    console_.write("\nDatoteke su ostecene ...");
    console_.wait_key();
    console_.write("\nRekonstruiram index...");
    RebuildNotes notes;
    const int rebuilt = isam_.isam_rebuild_files(def, &notes);
    if (rebuilt == kIsamOtherLength) {
        // Another file was copied over this one: it is never cut into this
        // file's records, and the program cannot go on without it.
        console_.print(kOtherLength, def.name.c_str());
        return rebuilt;
    }
    if (rebuilt != 0) {
        console_end();
        screen_.sm_message("Datoteke su izgleda nepopravljive!");
    } else if (notes.record_cut_short || !notes.kept.empty() || notes.records_given_up > 0) {
        if (notes.record_cut_short) console_.print(kCutShort, def.name.c_str());
        for (const KeptRecord& k : notes.kept)
            console_.print(kDuplicateKept, def.name.c_str(), k.number, k.old_value.c_str(), k.new_value.c_str());
        if (notes.records_given_up > 0) console_.print(kGivenUp, def.name.c_str(), notes.records_given_up);
        console_.wait_key();
    }
    return isam_.isam_open_files(def);
}

int Application::connect_server() {
    std::string source;
    const std::string conninfo = pg_setting(directory_, &source);
    if (conninfo.empty()) return 0;  // the data files in the directory
    if (pg_names_password(conninfo)) {
        console_begin();
        console_.print(kPasswordInSetting, source.c_str());
        return kIsamBadArgument;
    }
    std::string why;
    const int rc = isam_.isam_connect(conninfo, &why);
    if (rc == 0) return 0;
    console_begin();
    console_.print(kNoServer, source.c_str(), pg_redacted(conninfo).c_str());
    console_.print("%s\n", why.c_str());
    return rc;
}

void Application::open_error(int rc, const std::vector<std::string>& files) {
    console_begin();
    if (rc == kIsamInUse) console_.write(kInUse);  // says it all
    console_.print("OPEN ERROR: %d\n", rc);
    if (rc != kIsamInUse) console_.write(open_error_line(rc, directory_, files));
}

int Application::open_all_files() {
    // The store on a database server when BAZA.CFG or KNJIGA_DB names one.
    if (const int rc = connect_server()) {
        restore_screen();
        fatal_ = 1;
        return rc;
    }
    if (isam_.isam_init(kIsamBuffers, kIsamFileNumbers, kIsamNodeSectors) != 0) {
        screen_.sm_message("Greska INTISAM, FATALNA");
        restore_screen();
        fatal_ = 1;
        return 1;
    }
    // The saves the log holds go into the files, and one cut off in the
    // middle of its commit is dropped, before any update flag is looked
    // at: the files then need no rebuild.
    bool undone = false;
    const int recovered = isam_.isam_recover(&undone);
    if (recovered != 0) {
        // The playback opens the log and the files it names.
        std::vector<std::string> files = {Isam::isam_log_name()};
        for (const FileDef& d : file_defs_) {
            files.push_back(d.name + ".dat");
            files.push_back(d.name + ".idx");
        }
        open_error(recovered, files);
        return recovered;
    }
    for (std::size_t i = 0; i < file_defs_.size(); ++i) {
        const int rc = open_one(file_defs_[i], static_cast<int>(i));
        if (rc != 0) return rc;
    }
    console_end();
    if (undone) screen_.sm_message("Prekinuto snimanje je ponisteno.");
    position_registers();

    // The rate table lives in the configuration object for the whole run,
    // so there is no allocation that could fail here.
    config_.rate_table.fill(0);
    read_rate_table(config_, screen_, static_cast<int>(Config::kRateEntries), config_.rate_table.data());
    return 0;
}

void Application::position_registers() {
    // The lines file of the documents is no register's: it is read once
    // here, first in physical order.
    if (FileDef* trans = find_file_def(file_defs_, "trans")) {
        std::vector<unsigned char> start(trans->reclen, 0);
        read_start_record(isam_, *trans, {.last = false, .key = 0}, start.data(), nullptr);
    }
    for (auto& a : areas_) a->on_files_opened();
}

void Application::close_all_files() {
    if (isam_.isam_close_all() != 0)
        screen_.sm_message("Ne mogu se zatvoriti datoteke, mozda su ostecene!");
}

}  // namespace knjiga
