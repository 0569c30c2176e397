/*
 * Copies a set of data files between a directory and a database reached through PgStore. Import
 * opens the files through Isam first, then sends their raw bytes to an empty database. Export
 * writes the data files and then has Isam build the indexes from them. Both stop at the first
 * failure and return its code, with a text if the caller asked for one.
 */
#include "store/pg_copy.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "store/isam.h"
#include "store/pg_store.h"

namespace knjiga {

namespace {

std::string join(const std::string& dir, const std::string& name) { return dir + "/" + name; }

// True for anything found at the path, a directory included.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The text shows the result of pg_redacted and not conninfo itself, since a connection string may
// carry a password.
int connect(PgStore& pg, const std::string& conninfo, std::string* message) {
    std::string why;
    const int rc = pg.connect(conninfo, &why);
    if (rc != kIsamOk && message) *message = "baza (" + pg_redacted(conninfo) + "): " + why;
    return rc;
}

// Hands `code` back so that a caller can set the text and return in one statement; `message` may
// be null.
int fail(std::string* message, const std::string& text, int code) {
    if (message) *message = text;
    return code;
}

}  // namespace

// `defs` is a copy, so nothing done to it here reaches the caller's list. Nothing is sent until
// every file has opened and the database has proved empty.
int pg_import_directory(const std::string& conninfo, const std::string& directory,
                        std::vector<FileDef> defs, std::string* message) {
    // Each file opens on the files: it is sound and closed properly.
    {
        Isam files(directory);
        int numbers = 0;  // every file open at once: its number and its keys'
        // Two files with 2 and 3 keys need 3 + 4 = 7 numbers.
        for (const FileDef& def : defs) numbers += static_cast<int>(def.keys.size()) + 1;
        if (const int rc = files.isam_init(6, numbers, 16)) return fail(message, "previse datoteka", rc);
        for (FileDef& def : defs) {
            const int rc = files.isam_open_files(def);
            if (rc != kIsamOk) {
                return fail(message, "datoteka " + def.name + ".dat se ne da otvoriti (greska " +
                                         std::to_string(rc) + "): pokrenite program nad datotekama",
                            rc);
            }
        }
        // The files are closed, and the Isam object is gone at the end of this block, before their
        // bytes are read directly below.
        files.isam_close_all();
    }
    PgStore pg;
    if (const int rc = connect(pg, conninfo, message)) return rc;
    bool empty = false;
    if (const int rc = pg.database_empty(&empty)) return fail(message, "baza se ne da citati", rc);
    if (!empty) return fail(message, "baza vec sadrzi zapise: uvoz ide samo u praznu bazu", kIsamExists);
    for (const FileDef& def : defs) {
        std::ifstream in(join(directory, def.name + ".dat"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // A file that did not open has its fail bit set without the end-of-file bit, so it ends
        // here and is not imported as empty.
        if (!in.good() && !in.eof()) return fail(message, "ne mogu citati " + def.name + ".dat", kIsamIoError);
        if (const int rc = pg.import_file(def, bytes)) {
            return fail(message, "uvoz datoteke " + def.name + ".dat nije uspio (greska " +
                                     std::to_string(rc) + ")", rc);
        }
    }
    return kIsamOk;
}

int pg_export_directory(const std::string& conninfo, const std::string& directory,
                        std::vector<FileDef> defs, std::string* message) {
    // All names are checked before connecting, so one existing data file stops the export before
    // anything is written. Files written by an export that failed later stay, and block a second
    // run into the same directory.
    for (const FileDef& def : defs) {
        if (exists(join(directory, def.name + ".dat"))) {
            return fail(message, "u " + directory + " vec postoji " + def.name + ".dat", kIsamExists);
        }
    }
    PgStore pg;
    if (const int rc = connect(pg, conninfo, message)) return rc;
    for (const FileDef& def : defs) {
        std::string bytes;
        if (const int rc = pg.export_file(def, &bytes)) {
            return fail(message, "izvoz datoteke " + def.name + " nije uspio (greska " +
                                     std::to_string(rc) + ")", rc);
        }
        const std::string path = join(directory, def.name + ".dat");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test, because buffered bytes may reach the disk only now and a failure
        // shows up in the stream's state.
        out.close();
        if (!out) return fail(message, "ne mogu pisati " + path, kIsamIoError);
    }
    // The index files, built from the data files.
    Isam files(directory);
    // Runs after every data file is complete and closed; if a rebuild fails, the data files
    // remain.
    for (FileDef& def : defs) {
        if (const int rc = files.isam_rebuild_files(def)) {
            return fail(message, "indeks datoteke " + def.name + " se ne da izgraditi (greska " +
                                     std::to_string(rc) + ")", rc);
        }
    }
    return kIsamOk;
}

}  // namespace knjiga
