// Renumbering of the vouchers by date: the new numbers across all types,
// the postings moving with their voucher, the vouchers it must leave, and
// a failure that undoes the whole run.
#include "ledger_fixture.h"
#include "screen/keys.h"
#include "store/isam_codes.h"

namespace knjiga::test {
namespace {

using Stop = RenumberResult::Stop;

class RenumberTest : public LedgerFixture {
protected:
    Renumbering& renum = area->renumbering();
    // The run from the menu, its report to a disk file; returns the
    // report's text.
    std::string run_from_key() {
        term.type("d<C-End>renum.txt<End>");
        renum.renum_nalog();
        return dir.read("renum.txt");
    }
};

TEST_F(RenumberTest, NumbersFollowTheDatesAcrossAllTypesAndThePostingsFollow) {
    add_vouchers({{"N", "0000003", "050126"}, {"N", "0000001", "100126"}, {"P", "0000001", "120126"}});
    add_postings({
        {"N", "0000003", "050126", "1200", 1, 10, 0},
        {"N", "0000003", "050126", "2200", 2, 0, 10},
        {"N", "0000001", "100126", "1200", 1, 20, 0},
        {"P", "0000001", "120126", "1300", 1, 30, 0},
    });
    const RenumberResult r = renum.run();
    EXPECT_EQ(r.stop, Stop::None);
    EXPECT_EQ(r.renumbered, 3);
    EXPECT_TRUE(r.kept.empty());
    EXPECT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000001", "N 0000002", "P 0000003"}));
    // Each voucher's postings carry its new number: the 05.01. voucher's two.
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N 0000001 1200", "N 0000001 2200", "N 0000002 1200",
                                                        "P 0000003 1300"}));
    EXPECT_EQ(first_with(vouchers(), "nalog", "n_nalog", "0000001").text("n_date"), "050126");
}

TEST_F(RenumberTest, EqualDatesKeepTheirOrderInTheFileAndARightNumberIsLeft) {
    add_vouchers({{"N", "0000001", "010226"}, {"O", "0000007", "010226"}, {"N", "0000005", "010226"},
                  {"P", "0000002", "010126"}});
    add_postings({{"N", "0000001", "010226", "1200", 1, 1, 0}});
    const RenumberResult r = renum.run();
    EXPECT_EQ(r.stop, Stop::None);
    // P 0000002 of January is first; then the three of 1 February as stored.
    EXPECT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000002", "N 0000004", "O 0000003", "P 0000001"}));
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N 0000002 1200"}));
    // None had its place already: all four moved.
    EXPECT_EQ(r.renumbered, 4);

    // A second run finds every voucher in its place and rewrites nothing.
    const RenumberResult again = renum.run();
    EXPECT_EQ(again.renumbered, 0);
    EXPECT_EQ(again.postings_moved, 0);
}

TEST_F(RenumberTest, AVoucherWhoseNumberDoesNotBeginWithZeroIsListedAndKept) {
    add_vouchers({{"N", "0000009", "010126"}, {"N", "0000008", "020126"}, {"N", "0000007", "030126"},
                  {"N", "A12", "040126"}, {"P", "9000002", "050126"}, {"N", "0000001", "060126"}});
    add_postings({{"N", "A12", "040126", "1200", 1, 5, 0}, {"P", "9000002", "050126", "1200", 1, 6, 0}});
    const std::string report = run_from_key();
    EXPECT_NE(report.find("RENUMERIRANJE NALOGA PO DATUMU"), std::string::npos);
    EXPECT_NE(report.find("| A12                     | 0000004                   |\n"), std::string::npos) << report;
    // A number that already began with 9 is the user's: it is kept too.
    EXPECT_NE(report.find("| 9000002                     | 0000005                   |\n"), std::string::npos);
    EXPECT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000001", "N 0000002", "N 0000003", "N 0000006",
                                                        "N A12", "P 9000002"}));
    // The kept vouchers' postings stay with them.
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N A12 1200", "P 9000002 1200"}));
}

TEST_F(RenumberTest, AFailedRewriteUndoesTheWholeRun) {
    // The user's N 9000002 stands where the second voucher's temporary
    // number would go: the run stops there and changes nothing at all.
    add_vouchers({{"N", "0000005", "010126"}, {"N", "0000004", "020126"}, {"N", "9000002", "030126"}});
    add_postings({{"N", "0000005", "010126", "1200", 1, 1, 0}, {"N", "0000004", "020126", "1200", 1, 2, 0}});
    const auto before_v = voucher_keys();
    const auto before_p = posting_keys();
    const RenumberResult r = renum.run();
    EXPECT_EQ(r.stop, Stop::HeaderFirst);
    EXPECT_EQ(r.code, kIsamDuplicate);
    EXPECT_EQ(r.failed_number, "0000004");
    EXPECT_EQ(voucher_keys(), before_v);
    EXPECT_EQ(posting_keys(), before_p);
}

TEST_F(RenumberTest, AccountTotalsAndAVoucherWithoutPostingsAreUntouched) {
    seed({{"1200", "A", "", 3, 0}});
    add_vouchers({{"N", "0000002", "010126"}, {"N", "0000001", "020126"}});
    add_postings({{"N", "0000001", "020126", "1200", 1, 3, 0}});
    EXPECT_EQ(renum.run().stop, Stop::None);
    EXPECT_EQ(posting_keys(), (std::vector<std::string>{"N 0000002 1200"}));
    EXPECT_EQ(account("1200").number("s_dug"), 3);
}

TEST_F(RenumberTest, TheMenuRunAsksFirstAndSaysWhenThereAreNoVouchers) {
    term.type("n");
    renum.renum_nalog();
    EXPECT_TRUE(term.ever_showed(Renumbering::kAsk));
    EXPECT_TRUE(term.mem.console_output().empty());
    // Esc in the destination window stops as well.
    add_vouchers({{"N", "0000002", "010126"}});
    term.type("d<Esc>");
    renum.renum_nalog();
    EXPECT_EQ(voucher_keys(), (std::vector<std::string>{"N 0000002"}));
}

TEST_F(RenumberTest, AKillAtAnyMomentLeavesTheOldNumbersOrTheNewOnes) {
    add_vouchers({{"N", "0000003", "050126"}, {"N", "0000001", "100126"}, {"P", "0000001", "120126"},
                  {"O", "0000002", "010126"}});
    add_postings({
        {"N", "0000003", "050126", "1200", 1, 10, 0}, {"N", "0000003", "050126", "2200", 2, 0, 10},
        {"N", "0000001", "100126", "1200", 1, 20, 0}, {"P", "0000001", "120126", "1300", 1, 30, 0},
        {"O", "0000002", "010126", "1200", 1, 5, 0},
    });
    const std::vector<std::string> old_v = voucher_keys(), old_p = posting_keys();
    ASSERT_EQ(isam.isam_close_all(), 0);
    const Snapshot files = snapshot();

    bool completed = false;
    int killed = 0, undone_runs = 0;
    for (int writes = 0; writes < 400 && !completed; writes += 1 + writes / 8) {
        restore(files);
        const int code = run_killed(writes, [](AppContext& cctx) {
            return Renumbering(cctx).run().stop == RenumberResult::Stop::None ? 0 : 5;
        });
        ASSERT_TRUE(code == 0 || code == DyingDisk::kKilled) << "exit " << code << " after " << writes;
        completed = code == 0;
        killed += code == DyingDisk::kKilled;
        undone_runs += restart();
        const std::vector<std::string> v = voucher_keys(), p = posting_keys();
        if (v == old_v) {
            EXPECT_FALSE(completed) << "a finished run left nothing";
            EXPECT_EQ(p, old_p) << "after " << writes << " writes";
        } else {
            EXPECT_EQ(v, (std::vector<std::string>{"N 0000002", "N 0000003", "O 0000001", "P 0000004"}))
                << "after " << writes << " writes";
            EXPECT_EQ(p, (std::vector<std::string>{"N 0000002 1200", "N 0000002 2200", "N 0000003 1200",
                                                   "O 0000001 1200", "P 0000004 1300"}))
                << "after " << writes << " writes";
        }
        ASSERT_EQ(isam.isam_close_all(), 0);
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(killed, 2);
    EXPECT_GT(undone_runs, 0) << "no kill came in the middle of the commit";
    for (FileDef& d : defs) ASSERT_EQ(isam.isam_open_files(d), 0);
}

}  // namespace
}  // namespace knjiga::test
