/*
 * Turns the command's arguments into runs over the data directory: eracun_command answers a help
 * request or opens a Store and hands it to read_files or write_documents, which work through
 * Incoming and Outgoing. The Store owns the isam files and their definitions and is passed by
 * reference, so it has to outlive both workers; its destructor closes the files on return. Exit
 * status 1 stands for a bad argument, a store that does not open, or at least one document that
 * failed.
 */
#include "eracun/eracun_command.h"

#include <iostream>
#include <memory>

#include "text/text.h"
#include "eracun/incoming.h"
#include "eracun/outgoing.h"
#include "text/date_text.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"

namespace knjiga {

namespace {

constexpr const char* kUsage =
    "usage: knjiga eracun [--od DDMMYY] [--do DDMMYY] [TYPE NUMBER ...]\n"
    "       knjiga eracun --ulaz [FILE ...]\n"
    "  writes outgoing documents as e-invoices into eracun/izlaz/, or reads\n"
    "  received e-invoices from eracun/ulaz/ into incoming documents\n";

// The data files of the directory, opened for the command.
class Store {
public:
    explicit Store(const std::string& dir) : isam_(dir), defs_(make_file_defs()) {}
    ~Store() { isam_.isam_close_all(); }

    // Recovery comes before the first data file is opened. A store in use ends the attempt,
    // whether recovery or one of the files reports it.
    bool open(std::ostream& out) {
        if (isam_.isam_init(6, kIsamFileNumbers, 16) != 0) {
            out << "knjiga eracun: the store cannot start\n";
            return false;
        }
        const int rec = isam_.isam_recover(nullptr);
        if (rec == kIsamInUse) return in_use(out);
        for (FileDef& d : defs_) {
            int rc = isam_.isam_open_files(d);
            if (rc == kIsamNotFound) {
                // A missing file is created, closed and opened again, so it ends up open in the
                // same way as the files that were already there.
                rc = isam_.isam_create_files(d);
                if (rc == kIsamOk) rc = isam_.isam_close_files(d);
                if (rc == kIsamOk) rc = isam_.isam_open_files(d);
            }
            if (rc == kIsamInUse) return in_use(out);
            if (rc != kIsamOk) {
                out << "knjiga eracun: " << d.name << ".dat cannot be opened (" << rc
                    << "); start knjiga once to repair it\n";
                return false;
            }
        }
        return true;
    }
    Isam& isam() { return isam_; }
    const std::vector<FileDef>& defs() const { return defs_; }

private:
    bool in_use(std::ostream& out) {
        out << "knjiga eracun: the data files are in use by knjiga; leave the program first.\n";
        return false;
    }
    Isam isam_;
    std::vector<FileDef> defs_;
};

// The arguments are parsed to the end before the first document is written, so a mistake in the
// last one means that none is written.
int write_documents(Store& store, const std::string& dir, const std::vector<std::string>& args, std::ostream& out) {
    std::string from, to;
    std::vector<std::pair<std::string, std::string>> docs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--od" || a == "--do") {
            if (i + 1 >= args.size() || check_ddmmyy(args[i + 1]) != DateCheck::Ok) {
                out << "knjiga eracun: " << a << " needs a date DDMMYY\n" << kUsage;
                return 1;
            }
            (a == "--od" ? from : to) = args[++i];
        } else if (i + 1 < args.size() && a.size() == 1 && a[0] >= 'A' && a[0] <= 'Z' &&
                   !stored_number(args[i + 1]).empty()) {
            // The reference a stays bound to the type's element, so advancing i in the same call
            // takes the number and leaves the type alone.
            docs.emplace_back(a, args[++i]);
        } else {
            out << "knjiga eracun: " << a << ": not a document type and number\n" << kUsage;
            return 1;
        }
    }
    Outgoing outgoing(store.isam(), store.defs(), dir);
    // The date bounds count only when no document is named: "--od 010326 A 12" writes A 12
    // whatever its date.
    if (docs.empty()) docs = outgoing.documents_between(from, to);
    if (docs.empty()) {
        out << "Nema izlaznih racuna za pisanje.\n";
        return 0;
    }
    int status = 0;
    for (const auto& [type, number] : docs) {
        OutgoingResult r;
        const int rc = outgoing.write(type, number, &r);
        const std::string label = type + " " + trimmed(number);
        if (rc == 0) {
            out << label << ": " << r.file << "\n";
            continue;
        }
        // One failed document sets the exit status, and the loop goes on with the rest. Code 1
        // comes with a list of what is missing, code 2 with a reason as the last entry of that
        // list.
        status = 1;
        if (rc == 1) {
            out << label << ": nije napisan, nedostaje:\n";
            for (const std::string& m : r.missing) out << "  - " << m << "\n";
        } else if (rc == 2) {
            out << label << ": nije napisan: " << (r.missing.empty() ? std::string() : r.missing.back()) << "\n";
        } else {
            out << label << ": nema takvog racuna (" << rc << ")\n";
        }
    }
    return status;
}

int read_files(Store& store, const std::string& dir, const std::vector<std::string>& files, std::ostream& out) {
    Incoming incoming(store.isam(), store.defs(), dir);
    std::vector<std::string> names = files.empty() ? incoming.waiting_files() : files;
    if (names.empty()) {
        out << "Nema primljenih eRacuna u " << Incoming::kInDir << ".\n";
        return 0;
    }
    int status = 0;
    for (const std::string& f : names) {
        IncomingResult r;
        const bool ok = incoming.import_file(f, &r);
        out << f << ": " << r.message << "\n";
        // Differences are printed for a file that was read as well; they do not change the exit
        // status.
        for (const std::string& d : r.differences) out << "  - " << d << "\n";
        if (!ok) status = 1;
    }
    return status;
}

}  // namespace

int eracun_command(const std::string& data_dir, const std::vector<std::string>& args, std::ostream& out) {
    // Help is answered before the store is opened, so it works while the program holds the data
    // files.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
    Store store(data_dir);
    if (!store.open(out)) return 1;
    // The option counts only as the first argument; further on, write_documents refuses it as no
    // document type and number.
    if (!args.empty() && args[0] == "--ulaz")
        return read_files(store, data_dir, std::vector<std::string>(args.begin() + 1, args.end()), out);
    return write_documents(store, data_dir, args, out);
}

int eracun_main(int argc, char** argv) {
    std::vector<std::string> args;
    // The first element of argv is skipped, so the caller passes an array with one entry ahead of
    // the arguments.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return eracun_command(".", args, std::cout);
}

}  // namespace knjiga
