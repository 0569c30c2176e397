// The ledger's control run: its three kinds of findings, the postings it
// deletes and keeps, a walk that deletes many postings without losing its
// place, the "*" key, and the closing advice.
#include <cstring>

#include "ledger_fixture.h"
#include "screen/memory_terminal.h"

namespace knjiga::test {
namespace {

class ControlRunTest : public LedgerFixture {
protected:
    ControlRun& run = area->control_run();
    // The run answered "d". It checks for "*" after every sound posting,
    // taking any key typed ahead, so the script ends at the closing message
    // (written over the screen as well). Returns what it wrote.
    std::string check(const std::string& after_answer = "") {
        term.type("d" + after_answer);
        EXPECT_THROW(run.f_super_check(), ScriptEnded);
        return term.mem.console_output();
    }
    void damage(const std::string& nalog, int rbr, const char* field) {
        RecordBuffer p = record(Posting{"N", nalog, "010226", "", rbr});
        std::vector<unsigned char> key(kMaxKeyLength + 4, 0);
        isam.isam_make_key(file(kFtrans) + 1, p.data(), key.data());
        ASSERT_EQ(isam.isam_get_eq(file(kFtrans) + 1, key.data(), p), 0);
        std::memset(p.data() + p.desc().find(field)->offset, 0xFF, 8);
        ASSERT_EQ(isam.isam_rewrite(file(kFtrans), p), 0);
    }
};

TEST_F(ControlRunTest, NoPostingsSaysSoAndNothingElse) {
    term.type("d ");
    run.f_super_check();
    EXPECT_TRUE(term.ever_showed("Nije bilo unosa"));
    // Empty console output shows that the run stopped before it began writing over the screen.
    EXPECT_EQ(term.mem.console_output(), "");
}

TEST_F(ControlRunTest, AnsweringNoChangesNothing) {
    seed({{"1200", "A"}});
    // The posting has no voucher, so a run that went ahead would have deleted it; its survival
    // proves that the answer was respected.
    add_postings({{"N", "0000009", "010226", "1200", 1, 5, 0}});
    term.type("n");
    run.f_super_check();
    EXPECT_EQ(postings().size(), 1u);
    EXPECT_EQ(term.mem.console_output(), "");
}

TEST_F(ControlRunTest, EachKindOfFindingIsReportedAndOnlyDamagedAndOrphanPostingsGo) {
    seed({{"1200", "A"}, {"12", "S"}, {"19", "Z"}, {"2200", "A"}});
    add_vouchers({{"N", "0000001", "010226"}, {"N", "0000002", "010226"}});
    add_postings({
        {"N", "0000001", "010226", "1200", 1, 10, 0},  // sound
        {"N", "0000001", "010226", "9999", 2, 0, 4},   // missing account, voucher exists
        {"N", "0000001", "010226", "12", 3, 0, 3},     // synthetic account
        {"N", "0000001", "010226", "19", 4, 0, 3},     // private synthetic: no finding
        {"N", "0000002", "010226", "2200", 1, 0, 7},   // damaged credit
        {"N", "0000077", "010226", "2200", 1, 1, 0},   // its voucher is gone
    });
    // Voucher 0000002 exists and so does account 2200, which leaves the damaged credit as the one
    // thing wrong with this posting.
    damage("0000002", 1, "t_pot");
    const std::string out = check();

    EXPECT_NE(out.find("Provjeravam ...             \n\n"), std::string::npos);
    EXPECT_NE(out.find("Knjizenje na nepostojeci konto: 9999    , nalog: 0000001, tip: N.\n"), std::string::npos);
    EXPECT_NE(out.find("Stavka naloga broj: 0000001 , tipa: N, knjizena na SINTETICKI konto: 12      !\n"),
              std::string::npos);
    EXPECT_NE(out.find("Stavka naloga broj: 0000002 , tipa: N, knjizena na konto: 2200    \n ima pogresan zapis!\n"
                       "Brisem navedeno knjizenje.\n"),
              std::string::npos);
    EXPECT_NE(out.find("Nalog broj: 0000077,  tipa: N  ne postoji.\nBrisem knjizenje na taj nalog\n"), std::string::npos);
    // Findings pad the account to eight characters, so a report about account 19 would contain
    // this text. The progress line sets the number to the right and cannot match it.
    EXPECT_EQ(out.find(": 19 "), std::string::npos);
    EXPECT_NE(out.find("PREPORUCA SE DA SADA USKLADITE KONTA."), std::string::npos);

    // A missing or synthetic account is only reported, and those postings stay for the user to
    // correct. The two deleted ones are the damaged posting of voucher 2 and the orphan of voucher
    // 77.
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N 0000001 1200", "N 0000001 9999", "N 0000001 12",
                                                        "N 0000001 19"}));
}

TEST_F(ControlRunTest, AfterTheClosingMessageTheFormComesBack) {
    seed({{"1200", "A"}});
    add_postings({{"N", "0000003", "010226", "1200", 1, 5, 0}});
    // The blank is meant for the closing message. It gets that far because the only posting is an
    // orphan: after a sound one, the check for the star would have taken it.
    term.type("d ");
    run.f_super_check();
    EXPECT_TRUE(postings().empty());
    EXPECT_FALSE(term.mem.suspended());
    EXPECT_NE(term.mem.console_output().find("PREPORUCA SE DA SADA USKLADITE KONTA."), std::string::npos);
}

TEST_F(ControlRunTest, TheLastScreenSaysWhichKeyItWaitsFor) {
    seed({{"1200", "A"}});
    add_postings({{"N", "0000003", "010226", "1200", 1, 5, 0}});
    term.type("d");
    EXPECT_THROW(run.f_super_check(), ScriptEnded);  // waiting for that key
    const std::string out = term.mem.console_output();
    const std::size_t advice = out.find("PREPORUCA SE DA SADA USKLADITE KONTA.\n");
    ASSERT_NE(advice, std::string::npos) << out;
    EXPECT_EQ(out.substr(advice + 38), "Stisnite razmaknicu za nastavak\n");
}

// No voucher is added, so the posting is both damaged and an orphan. The damage must be reported
// first and end the work on that posting, which is why the message about the missing voucher may
// not appear.
TEST_F(ControlRunTest, ADamagedAmountIsDeletedWithoutLookingAtItsVoucher) {
    seed({{"1200", "A"}});
    add_postings({{"N", "0000002", "010226", "1200", 1, 5, 0}});
    damage("0000002", 1, "t_dug");
    term.type("d ");
    run.f_super_check();
    const std::string out = term.mem.console_output();
    EXPECT_NE(out.find("ima pogresan zapis!"), std::string::npos);
    EXPECT_EQ(out.find("ne postoji"), std::string::npos);
    EXPECT_TRUE(postings().empty());
}

TEST_F(ControlRunTest, WithNothingFoundItSaysItLookedAtEverything) {
    seed({{"1200", "A"}});
    add_vouchers({{"N", "0000001", "010226"}});
    add_postings({{"N", "0000001", "010226", "1200", 1, 5, 0}, {"N", "0000001", "010226", "1200", 2, 0, 5}});
    // Two sound postings on one voucher, so there is no finding, and the closing text must be the
    // one for a clear result and not the advice to reconcile.
    check();
    EXPECT_NE(term.mem.console_output().find("PREGLEDAO SAM SVE PODATKE FINANCIJSKOG KNJIGOVODSTVA"),
              std::string::npos);
    EXPECT_EQ(postings().size(), 2u);
}

TEST_F(ControlRunTest, DeletingAlongThePhysicalWalkNeitherSkipsNorStopsEarly) {
    seed({{"1200", "A"}});
    // Forty postings in a row in the data file; every other one has lost
    // its voucher, among them the first and the last.
    std::vector<Posting> list;
    for (int i = 1; i <= 40; ++i) {
        char nalog[8];
        // Seven digits and the terminating zero fill the eight bytes exactly.
        std::snprintf(nalog, sizeof nalog, "%07d", i);
        list.push_back({"N", nalog, "010226", "1200", 1, double(i), 0});
        // Even numbers get a voucher, so postings 1, 3, up to 39 are to be deleted and 2, 4, up to
        // 40 kept, twenty of each.
        if (i % 2 == 0) add_vouchers({{"N", nalog, "010226"}});
    }
    add_postings(list);
    const std::string out = check();
    int reported = 0;
    for (std::size_t at = out.find("ne postoji."); at != std::string::npos; at = out.find("ne postoji.", at + 1))
        ++reported;
    // The count of reports and the list of survivors are checked separately: a walk that lost its
    // place after a deletion and ended early would report fewer than twenty and leave odd numbers
    // behind.
    EXPECT_EQ(reported, 20);
    const std::vector<RecordBuffer> left = postings();
    ASSERT_EQ(left.size(), 20u);
    for (const RecordBuffer& p : left) EXPECT_EQ(std::stoi(p.text("t_nalog")) % 2, 0) << p.text("t_nalog");
}

TEST_F(ControlRunTest, StarAfterASoundPostingEndsTheWalk) {
    seed({{"1200", "A"}});
    add_vouchers({{"N", "0000001", "010226"}});
    // The order matters: the sound posting comes first, because the star is looked for only after
    // a sound one, and the orphan behind it shows whether the walk went on.
    add_postings({{"N", "0000001", "010226", "1200", 1, 5, 0}, {"N", "0000050", "010226", "1200", 1, 5, 0}});
    const std::string out = check("*");
    // The orphan after the sound posting was never looked at.
    EXPECT_EQ(out.find("ne postoji"), std::string::npos);
    EXPECT_EQ(postings().size(), 2u);
    EXPECT_NE(out.find("PREGLEDAO SAM SVE PODATKE FINANCIJSKOG KNJIGOVODSTVA"), std::string::npos);
}

TEST_F(ControlRunTest, TheProgressLineIsOverwrittenAndBlankedAtTheEnd) {
    seed({{"1200", "A"}});
    add_vouchers({{"N", "0000001", "010226"}});
    add_postings({{"N", "0000001", "010226", "1200", 1, 5, 0}});
    const std::string out = check();
    // The line ends in a carriage return without a newline, so each posting's progress is written
    // over the one before.
    EXPECT_NE(out.find(" Nalog:  0000001    Konto:    1200\r"), std::string::npos);
    // At the end 79 blanks wipe the last progress line before the closing text starts below it.
    EXPECT_NE(out.find("\r" + std::string(79, ' ') + "\n\n"), std::string::npos);
    EXPECT_EQ(out.substr(0, 27), std::string(27, '\n'));
}

// The run is repeated from the same files with a growing allowance of disk writes, 0, 1, 2 and so
// on, until one completes. After each kill and restart the postings must be either all six or just
// the three sound ones, never a mixture, so the deletions have to take effect together.
TEST_F(ControlRunTest, AKillAtAnyMomentLeavesEveryPostingOrOnlyTheSoundOnes) {
    seed({{"1200", "A"}});
    add_vouchers({{"N", "0000002", "010226"}, {"N", "0000004", "010226"}, {"N", "0000006", "010226"}});
    std::vector<Posting> list;
    for (int i = 1; i <= 6; ++i) list.push_back({"N", "000000" + std::to_string(i), "010226", "1200", 1, double(i), 0});
    add_postings(list);
    const std::vector<std::string> all = posting_keys();
    const std::vector<std::string> sound = {"N 0000002 1200", "N 0000004 1200", "N 0000006 1200"};
    // The files are closed before the snapshot and again at the end of each round, so that
    // restore() does not replace files that are still open.
    ASSERT_EQ(isam.isam_close_all(), 0);
    const Snapshot files = snapshot();

    bool completed = false;
    int killed = 0, undone = 0;
    for (int writes = 0; writes < 300 && !completed; ++writes) {
        restore(files);
        term.type("d");
        const int code = run_killed(writes, [](AppContext& cctx) {
            try {
                ControlRun(cctx).f_super_check();
            } catch (...) {
                // The closing message, after the deletions were committed.
            }
            return 0;
        });
        // An exit code other than success or the planned kill is a failure of its own and must not
        // pass as a kill.
        ASSERT_TRUE(code == 0 || code == DyingDisk::kKilled) << "exit " << code << " after " << writes;
        completed = code == 0;
        killed += code == DyingDisk::kKilled;
        undone += restart();
        const std::vector<std::string> left = posting_keys();
        if (completed)
            EXPECT_EQ(left, sound);
        else
            EXPECT_TRUE(left == all || left == sound) << "after " << writes << " writes";
        ASSERT_EQ(isam.isam_close_all(), 0);
    }
    EXPECT_TRUE(completed);
    // These two guard the test itself: without several kills, and at least one restart that had
    // something to undo, the loop could pass without having tried an interrupted commit.
    EXPECT_GT(killed, 2);
    EXPECT_GT(undone, 0) << "no kill came in the middle of the commit";
    for (FileDef& d : defs) ASSERT_EQ(isam.isam_open_files(d), 0);
}

// All eight bytes must match. On a little-endian machine the second pattern is still a NaN, so a
// general test for NaN would not do in place of the comparison of bytes.
TEST(ControlRunBytes, OnlyEightBytesOf0xFFAreDamaged) {
    unsigned char all[8], seven[8];
    std::memset(all, 0xFF, 8);
    std::memset(seven, 0xFF, 8);
    seven[7] = 0x7F;
    EXPECT_TRUE(ControlRun::damaged(all));
    EXPECT_FALSE(ControlRun::damaged(seven));
    const double zero = 0;
    EXPECT_FALSE(ControlRun::damaged(reinterpret_cast<const unsigned char*>(&zero)));
}

}  // namespace
}  // namespace knjiga::test
