// A save cut off in the middle: the program is killed while the save of a
// document waits on its minus warning - after the header, the old lines
// taken back and the first new line with its card were written - and the
// next start finds the document and every stock card as they were before
// the save. A save that fails on its lines leaves them so as well.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "documents_fixture.h"
#include "stock/posting.h"

namespace knjiga::test {
namespace {

class DocumentKillTest : public DocumentsFixture {
protected:
    // Closes the files, runs `work` in a child process on them, which is
    // killed at the first key it waits for beyond its script, and opens
    // the files again as the next start would (rebuilding a damaged one).
    template <class Work>
    void run_killed(Work work) {
        ASSERT_EQ(isam.isam_close_all(), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (FileDef& d : defs)
                if (isam.isam_open_files(d) != 0) _exit(3);
            start();
            try {
                work();
            } catch (...) {
                // The script ended: the program waits for a key, on the
                // minus warning in the middle of the save.
                if (!term.ever_showed(goes_minus_text("BETA"))) _exit(5);
                kill(getpid(), SIGKILL);
            }
            _exit(4);  // the save did not stop where it should have
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
        for (FileDef& d : defs) {
            int rc = isam.isam_open_files(d);
            if (rc == kIsamDamaged) {
                ASSERT_EQ(isam.isam_rebuild_files(d), 0) << d.name;
                rc = isam.isam_open_files(d);
            }
            ASSERT_EQ(rc, 0) << d.name;
        }
    }

    struct Snapshot {
        std::vector<std::vector<unsigned char>> headers, lines, cards;
    };
    static std::vector<std::vector<unsigned char>> bytes(const std::vector<RecordBuffer>& rs) {
        std::vector<std::vector<unsigned char>> out;
        for (const RecordBuffer& r : rs) out.emplace_back(r.data(), r.data() + r.size());
        return out;
    }
    Snapshot snapshot() {
        return {bytes(headers()), bytes(all_records("trans", trans_no() + 1)), bytes(articles())};
    }
    static void expect_same(const Snapshot& a, const Snapshot& b) {
        EXPECT_EQ(a.headers, b.headers);
        EXPECT_EQ(a.lines, b.lines);
        EXPECT_EQ(a.cards, b.cards);
    }
};

const std::vector<Article> kCards = {
    {"ALFA", "A1", 10, 0, 0, 0, 0, 0, 0, 0},
    {"BETA", "B1", 1, 0, 0, 0, 0, 0, 0, 0},
};

TEST_F(DocumentKillTest, AKilledAddLeavesNoDocumentAndTheCardsAsBefore) {
    seed(kCards);
    open_faktur();
    add_document("KUP", "I", {{"ALFA", "2", "1"}});
    const Snapshot before = snapshot();
    run_killed([&] {
        open_faktur();
        // ALFA is posted, then BETA goes below zero and its warning waits.
        add_document("KUP", "I", {{"ALFA", "3", "1"}, {"BETA", "5", "1"}});
    });
    expect_same(before, snapshot());
    EXPECT_DOUBLE_EQ(article("A1").number("s_kol"), 8);
    EXPECT_TRUE(lines_of("I", 2).empty());
}

TEST_F(DocumentKillTest, AKilledEditLeavesTheDocumentAndTheCardsAsBefore) {
    seed(kCards);
    open_faktur();
    add_document("KUP", "I", {{"ALFA", "2", "1"}});
    const Snapshot before = snapshot();
    run_killed([&] {
        open_faktur();
        // The first line's quantity to 4, a second line that goes below
        // zero: its warning waits.
        const std::string keys = to_first_quantity();
        term.type(keys + "<C-End>4<Enter><Enter><Enter><Enter>" + line_keys({{"BETA", "5", "1"}}) + "<End>");
        docs.edit();
    });
    expect_same(before, snapshot());
    ASSERT_EQ(lines_of("I", 1).size(), 1u);
    EXPECT_DOUBLE_EQ(lines_of("I", 1)[0].number("t_kol"), 2);
    EXPECT_DOUBLE_EQ(article("A1").number("s_kol"), 8);
}

TEST_F(DocumentKillTest, ASaveWhoseLinesCannotBeWrittenChangesNothing) {
    seed(kCards);
    open_faktur();
    add_document("KUP", "I", {{"ALFA", "2", "1"}});
    const Snapshot before = snapshot();
    // The line file is gone from under the program.
    ASSERT_EQ(isam.isam_close_files(defs[kTrans]), 0);
    const std::string keys = to_first_quantity();
    term.type("<C-End>NOVI KUPAC" + keys + "<C-End>4<End> ");
    docs.edit();
    EXPECT_TRUE(term.ever_showed("GRESKA - DODAVANJE GLAVNOM FILEU"));
    ASSERT_EQ(isam.isam_open_files(defs[kTrans]), 0);
    expect_same(before, snapshot());
    EXPECT_EQ(header("I", 1).text("f_firma"), "KUP");
    // Delete fails the same way and keeps the document with its lines.
    ASSERT_EQ(isam.isam_close_files(defs[kTrans]), 0);
    term.type("d ");
    docs.remove();
    ASSERT_EQ(isam.isam_open_files(defs[kTrans]), 0);
    expect_same(before, snapshot());
}

}  // namespace
}  // namespace knjiga::test
