#pragma once
// The general ledger on a fresh set of data files in a temporary
// directory, with the screen layer on an in-memory terminal: keys in,
// screen cells and data files out. The terminal keeps the screen shown at
// every key read, so a test can ask which message or question was waiting.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "common/area_fixture.h"
#include "common/directory_report_host.h"
#include "common/dying_disk.h"
#include "ledger/ledger_area.h"
#include "store/file_io.h"
#include "store/key_value.h"

namespace knjiga::test {

// One account of a test.
struct Account {
    std::string konto, tip, naziv = {};
    double dug = 0, pot = 0;
};

// One posting of a test (a voucher line stored straight in ftrans).
struct Posting {
    std::string ntip, nalog, date, konto;
    int rbr = 1;
    double dug = 0, pot = 0;
};

// One voucher header of a test.
struct Voucher {
    std::string tip, nalog, date, napomena = {};
};

class LedgerFixture : public AreaFixture<LedgerArea, DirectoryReportHost> {
protected:
    void SetUp() override {
        fix_today();  // 15 March 2026: "150326"
        AreaFixture::SetUp();
    }

    static RecordBuffer record(const Account& a) {
        RecordBuffer r(find_record("fsklad"));
        r.set_text("s_konto", a.konto);
        r.set_text("s_tip", a.tip);
        r.set_text("s_naziv", a.naziv.empty() ? "KONTO " + a.konto : a.naziv);
        r.set_number("s_dug", a.dug);
        r.set_number("s_pot", a.pot);
        return r;
    }
    static RecordBuffer record(const Posting& p) {
        RecordBuffer r(find_record("ftrans"));
        r.set_text("t_ntip", p.ntip);
        r.set_text("t_nalog", p.nalog);
        r.set_text("t_date", p.date);
        r.set_text("t_konto", p.konto);
        r.set_integer("t_rbr", p.rbr);
        r.set_number("t_dug", p.dug);
        r.set_number("t_pot", p.pot);
        return r;
    }

    // Adds the accounts straight to the file, then positions the module as
    // at start-up.
    void seed(const std::vector<Account>& list) {
        for (const Account& a : list) ASSERT_EQ(isam.isam_add(file(kFsklad), record(a)), 0) << a.konto;
        area->on_files_opened();
    }
    static RecordBuffer record(const Voucher& v) {
        RecordBuffer r(find_record("nalog"));
        r.set_text("n_tip", v.tip);
        r.set_text("n_nalog", v.nalog);
        r.set_text("n_date", v.date);
        r.set_text("n_napomena", v.napomena);
        return r;
    }
    void add_vouchers(const std::vector<Voucher>& list) {
        for (const Voucher& v : list) ASSERT_EQ(isam.isam_add(file(kNalog), record(v)), 0) << v.nalog;
    }
    // Every stored voucher header in key-1 order (type, number).
    std::vector<RecordBuffer> vouchers() { return all_records("nalog", file(kNalog) + 1); }
    // "type number" of every stored voucher, in key-1 order.
    std::vector<std::string> voucher_keys() {
        std::vector<std::string> out;
        for (const RecordBuffer& v : vouchers()) out.push_back(v.text("n_tip") + " " + v.text("n_nalog"));
        return out;
    }
    // "type number account" of every stored posting, in key-1 order.
    std::vector<std::string> posting_keys() {
        std::vector<std::string> out;
        for (const RecordBuffer& p : postings())
            out.push_back(p.text("t_ntip") + " " + p.text("t_nalog") + " " + p.text("t_konto"));
        return out;
    }
    void add_postings(const std::vector<Posting>& list) {
        for (const Posting& p : list) ASSERT_EQ(isam.isam_add(file(kFtrans), record(p)), 0) << p.konto;
    }

    // --- kill tests: the parent's files are closed around each trial ---------
    using Snapshot = std::vector<std::pair<std::string, std::string>>;
    // The bytes of every data and index file.
    Snapshot snapshot() {
        Snapshot out;
        for (const FileDef& d : defs)
            for (const char* ext : {".dat", ".idx"}) out.push_back({d.name + ext, dir.read(d.name + ext)});
        return out;
    }
    void restore(const Snapshot& files) {
        for (const auto& f : files) dir.write(f.first, f.second);
    }
    // Runs body(ctx) in a child process on a store of its own whose disk
    // dies after `writes` writes; the child ends with body's result. Returns
    // the child's exit status (DyingDisk::kKilled when the disk killed it).
    template <class Body>
    int run_killed(int writes, Body body) {
        const pid_t pid = ::fork();
        if (pid < 0) return -1;
        if (pid == 0) {
            DyingDisk disk(writes);
            Isam child(dir.path());
            child.isam_set_file_layer(&disk);
            std::vector<FileDef> cdefs = make_file_defs();
            if (child.isam_init(6, kIsamFileNumbers, 16) != 0) ::_exit(3);
            for (FileDef& d : cdefs)
                if (child.isam_open_files(d) != 0) ::_exit(4);
            AppContext cctx{child, screen, cdefs, config, report, &toggle, dir.path(), lookups};
            ::_exit(body(cctx));
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    // The next start after a trial: the log played back, every file
    // opened. Returns whether a save cut off in its commit was dropped.
    bool restart() {
        bool undone = false;
        EXPECT_EQ(isam.isam_recover(&undone), 0);
        for (FileDef& d : defs) EXPECT_EQ(isam.isam_open_files(d), 0) << d.name;
        return undone;
    }

    int file(int pos) { return defs[static_cast<std::size_t>(pos)].file_no; }

    // Every stored account in number order.
    std::vector<RecordBuffer> accounts() { return all_records("fsklad", file(kFsklad) + 1); }
    // The stored account with that number, or an empty record.
    RecordBuffer account(const std::string& konto) { return first_with(accounts(), "fsklad", "s_konto", konto); }
    // Every stored posting in key-1 order (type, voucher, line).
    std::vector<RecordBuffer> postings() { return all_records("ftrans", file(kFtrans) + 1); }
    // The rows of the chart's form: t_konto of every filled row.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int i = 1; i <= screen.sm_max_occ("t_konto"); ++i) {
            const std::string k = field("t_konto", i);
            if (k.empty() && field("t_dug", i).empty()) break;
            out.push_back(k);
        }
        return out;
    }

    void open_fsklad() { ASSERT_EQ(screen.sm_form_display("fsklad"), 0); }

    Accounts& accts = area->accounts();
};

}  // namespace knjiga::test
