// A register with lines, declared in a few lines over the interest
// calculations (header kamate, lines ktrans): loading a header's lines into
// the table, saving them (add, edit), deleting them with the header, the
// +1/-1 effect of each line on a third file, a failing effect rolling the
// whole save back, and a filled row after an empty one.
#include "common/area_fixture.h"
#include "interest_register.h"

namespace knjiga::test {
namespace {

struct Line {
    std::string invoice;
    double base;
};

class LinesRegisterTest : public AreaFixture<InterestArea> {
protected:
    void SetUp() override {
        AreaFixture<InterestArea>::SetUp();
        RecordBuffer acc(find_record("fsklad"));
        acc.set_text("s_konto", kInterestAccount);
        ASSERT_EQ(isam.isam_add(defs[kFsklad].file_no, acc), 0);
        ASSERT_EQ(screen.sm_form_display("tkam"), 0);
    }

    // A stored calculation with its lines, straight into the files (the
    // account is not moved).
    void seed(const std::string& number, const std::vector<Line>& lines) {
        RecordBuffer h(find_record("kamate"));
        h.set_text("ka_br", number);
        h.set_text("ka_firma", "FIRMA " + number);
        h.set_text("ka_tip", "K");
        ASSERT_EQ(isam.isam_add(defs[kKamate].file_no, h), 0);
        int rbr = 0;
        for (const Line& l : lines) {
            RecordBuffer t(find_record("ktrans"));
            t.set_text("ka_br", number);
            t.set_text("ka_tip", "K");
            t.set_text("t_fbr", l.invoice);
            t.set_number("t_osnovica", l.base);
            t.set_integer("t_rbr", ++rbr);
            ASSERT_EQ(isam.isam_add(defs[kKtrans].file_no, t), 0);
        }
    }
    // The register as at start-up: the last calculation by firm.
    void start_register() { start(); }
    // The stored lines of a calculation as "invoice base/number", in key order.
    std::vector<std::string> stored(const std::string& number) {
        std::vector<std::string> out;
        for (const RecordBuffer& t : all_records("ktrans", defs[kKtrans].file_no + 1)) {
            if (t.text("ka_br") != number) continue;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s %.0f/%ld%s", t.text("t_fbr").c_str(), t.number("t_osnovica"),
                          t.integer("t_rbr"), t.text("ka_tip") == "K" ? "" : " (no type)");
            out.push_back(buf);
        }
        return out;
    }
    double debit() {
        auto accounts = all_records("fsklad", defs[kFsklad].file_no + 1);
        return accounts.empty() ? -1 : accounts[0].number("s_dug");
    }

    Interest& reg = area->reg();
};

TEST_F(LinesRegisterTest, AddWritesTheHeaderAndEveryFilledRowWithItsNumberAndEffect) {
    term.type("0000001<Tab>ALFA<Tab>R1<Tab>100<Tab>R2<Tab>50<End>");
    reg.add();
    EXPECT_EQ(stored("0000001"), (std::vector<std::string>{"R1 100/1", "R2 50/2"}));
    EXPECT_EQ(reg.effects, (std::vector<std::string>{"+R1", "+R2"}));
    EXPECT_DOUBLE_EQ(debit(), 150);
    EXPECT_FALSE(isam.isam_in_transaction());
}

TEST_F(LinesRegisterTest, ShowingAHeaderFillsTheTableWithItsLinesOnly) {
    seed("0000001", {{"A1", 1}, {"A2", 2}});
    seed("0000002", {{"B1", 10}, {"B2", 20}, {"B3", 30}, {"B4", 40}});
    start_register();
    reg.init();
    EXPECT_EQ(field("ka_br"), "0000002");
    EXPECT_EQ(field("t_fbr", 4), "B4");  // past the visible rows
    EXPECT_EQ(field("t_osnovica", 4), "40.00");
    reg.prev();
    EXPECT_EQ(field("ka_br"), "0000001");
    EXPECT_EQ(field("t_fbr", 1), "A1");
    EXPECT_EQ(field("t_fbr", 2), "A2");
    EXPECT_EQ(field("t_fbr", 3), "");  // the longer table does not linger
    EXPECT_EQ(field("t_fbr", 4), "");
}

TEST_F(LinesRegisterTest, EditTakesBackTheOldLinesAndWritesTheNew) {
    seed("0000001", {{"A1", 10}, {"A2", 20}});
    seed("0000002", {{"B1", 5}});
    start_register();
    reg.init();
    reg.prev();
    // Row 1 keeps A1, row 2 becomes C2, row 3 is new.
    term.type("<Tab><Tab><Tab><Tab><C-End>C2<Tab><C-End>7<Tab>C3<Tab>3<End>");
    reg.edit();
    EXPECT_EQ(stored("0000001"), (std::vector<std::string>{"A1 10/1", "C2 7/2", "C3 3/3"}));
    EXPECT_EQ(stored("0000002"), std::vector<std::string>{"B1 5/1"});
    EXPECT_EQ(reg.effects, (std::vector<std::string>{"-A1", "-A2", "+A1", "+C2", "+C3"}));
    EXPECT_DOUBLE_EQ(debit(), -30 + 20);
}

TEST_F(LinesRegisterTest, DeleteTakesBackAndDeletesEveryLine) {
    seed("0000001", {{"A1", 10}});
    seed("0000002", {{"B1", 5}, {"B2", 6}});
    start_register();
    reg.init();
    term.type("d");
    reg.remove();
    EXPECT_TRUE(stored("0000002").empty());
    EXPECT_EQ(stored("0000001"), std::vector<std::string>{"A1 10/1"});
    EXPECT_EQ(reg.effects, (std::vector<std::string>{"-B1", "-B2"}));
    EXPECT_DOUBLE_EQ(debit(), -11);
    EXPECT_EQ(field("ka_br"), "0000001");
    EXPECT_EQ(field("t_fbr", 1), "A1");
}

TEST_F(LinesRegisterTest, AFilledRowAfterAnEmptyOneIsRefusedWithTheCursorOnTheGap) {
    // Row 2 left empty, row 3 filled: nothing is written.
    term.type("0000001<Tab>ALFA<Tab>R1<Tab>1<Tab><Tab><Tab>R3<Tab>3<End> ");
    // Back in input on the gap: fill it, then save.
    term.type("R2<End>");
    reg.add();
    EXPECT_TRUE(term.ever_showed("Prazan redak 2 izmedju stavki"));
    EXPECT_EQ(stored("0000001"), (std::vector<std::string>{"R1 1/1", "R2 0/2", "R3 3/3"}));
    EXPECT_EQ(reg.effects, (std::vector<std::string>{"+R1", "+R2", "+R3"}));
}

TEST_F(LinesRegisterTest, ALineCheckKeepsTheUserInInputAndWritesNothing) {
    term.type("0000001<Tab>ALFA<Tab>R1<Tab>1<Tab>LOSE<End> <Esc>d");
    reg.add();
    EXPECT_TRUE(term.ever_showed("Los racun"));
    EXPECT_TRUE(all_records("kamate", defs[kKamate].file_no + 2).empty());
    EXPECT_TRUE(stored("0000001").empty());
    EXPECT_TRUE(reg.effects.empty());
}

TEST_F(LinesRegisterTest, EscAfterTypingAsksBeforeTheTypingIsDropped) {
    seed("0000001", {{"A1", 10}});
    start_register();
    reg.init();
    // A new calculation: Esc asks; n goes back to the typing, End saves it.
    term.type("0000002<Tab>BETA<Tab>R1<Tab>1<Esc>n<End>");
    reg.add();
    EXPECT_TRUE(term.ever_showed(kAskDropEntry));
    EXPECT_EQ(stored("0000002"), (std::vector<std::string>{"R1 1/1"}));

    // A correction: d drops it, and the stored calculation shows again.
    term.seen.clear();
    term.type("<Tab><Tab><Tab><Tab><C-End>C2<Esc>d");
    reg.edit();
    EXPECT_TRUE(term.ever_showed(kAskDropEntry));
    EXPECT_EQ(stored("0000002"), (std::vector<std::string>{"R1 1/1"}));
    EXPECT_EQ(field("t_fbr", 1), "R1");
    EXPECT_EQ(term.mem.keys_left(), 0u);
}

TEST_F(LinesRegisterTest, EscWithNothingTypedLeavesAtOnce) {
    seed("0000001", {{"A1", 10}});
    start_register();
    reg.init();
    for (const char* keys : {"<Esc>", "<Tab><Tab><Down><Esc>"}) {
        SCOPED_TRACE(keys);
        term.type(keys);
        reg.add();
        term.type(keys);
        reg.edit();
        EXPECT_FALSE(term.ever_showed(kAskDropEntry));
        EXPECT_EQ(term.mem.keys_left(), 0u);
        EXPECT_EQ(field("ka_br"), "0000001");
    }
}

TEST_F(LinesRegisterTest, AFailingEffectRollsTheWholeSaveBack) {
    seed("0000001", {{"A1", 10}, {"A2", 20}});
    start_register();
    reg.init();
    reg.fail_on = "C2";
    term.type("<Tab><Tab><Tab><Tab><C-End>C2<End> ");
    reg.edit();
    EXPECT_TRUE(term.ever_showed("GRESKA - DODAVANJE GLAVNOM FILEU, (5)"));
    EXPECT_FALSE(isam.isam_in_transaction());
    EXPECT_EQ(reg.effects, (std::vector<std::string>{"-A1", "-A2", "+A1", "+C2"}));  // stopped there
    // The files as before, and the form shows the stored calculation again.
    EXPECT_EQ(field("t_fbr", 2), "A2");
    EXPECT_EQ(stored("0000001"), (std::vector<std::string>{"A1 10/1", "A2 20/2"}));
    EXPECT_DOUBLE_EQ(debit(), 0);
}

TEST_F(LinesRegisterTest, AFailedAddShowsTheRecordShownBefore) {
    seed("0000001", {{"A1", 10}});
    start_register();
    reg.init();
    reg.fail_on = "R2";
    term.type("0000002<Tab>BETA<Tab>R1<Tab>1<Tab>R2<Tab>2<End> ");
    reg.add();
    EXPECT_TRUE(term.ever_showed("GRESKA - DODAVANJE GLAVNOM FILEU, (5)"));
    EXPECT_EQ(field("ka_br"), "0000001");
    EXPECT_EQ(field("t_fbr", 1), "A1");
    EXPECT_EQ(field("t_fbr", 2), "");
    EXPECT_FALSE(isam.isam_in_transaction());
    EXPECT_TRUE(stored("0000002").empty());
    EXPECT_EQ(all_records("kamate", defs[kKamate].file_no + 2).size(), 1u);
    EXPECT_DOUBLE_EQ(debit(), 0);
}

TEST_F(LinesRegisterTest, AHeaderWhoseLinesDoNotFitIsNotEdited) {
    seed("0000001", {{"A1", 1}, {"A2", 2}, {"A3", 3}, {"A4", 4}, {"A5", 5}, {"A6", 6}});
    start_register();
    reg.init();
    term.type(" ");
    reg.edit();
    EXPECT_TRUE(term.ever_showed("Previse stavki: najvise 5."));
    EXPECT_EQ(stored("0000001").size(), 6u);
    EXPECT_TRUE(reg.effects.empty());
}

// A declaration that does not fit the files is refused when the register
// is built, before it can write a short record or lose lines.
TEST_F(LinesRegisterTest, AWrongDeclarationIsRefusedAtConstruction) {
    struct Case {
        const char* what;
        void (*spoil)(RegisterDef&);
    };
    const Case cases[] = {
        {"record shorter than the file's", [](RegisterDef& d) { d.record_name = "nalog"; }},
        {"unknown record", [](RegisterDef& d) { d.record_name = "nema"; }},
        {"short line record", [](RegisterDef& d) { d.lines.record_name = "nalog"; }},
        {"link field missing", [](RegisterDef& d) { d.lines.link = {{"ka_br", "t_nema"}}; }},
        {"key not led by the link", [](RegisterDef& d) { d.lines.link = {{"ka_tip", "ka_tip"}}; }},
        {"capacity", [](RegisterDef& d) { d.lines.capacity = 0; }},
        {"filled_by missing", [](RegisterDef& d) { d.lines.filled_by = "t_nema"; }},
    };
    for (const Case& c : cases) {
        RegisterDef d = interest_def();
        c.spoil(d);
        EXPECT_THROW(Register(ctx, d), std::invalid_argument) << c.what;
    }
    EXPECT_NO_THROW(Register(ctx, interest_def()));
}

// The four line files of the system as their registers declare them.
TEST_F(LinesRegisterTest, TheLineFilesOfTheSystemCanBeDeclared) {
    struct Case {
        int file;
        const char* record;
        std::vector<LinkField> link;
        int capacity;
        const char* filled_by;
    };
    const Case cases[] = {
        {kTrans, "trans", {{"f_tip", "t_tip"}, {"f_br", "t_br"}}, 60, "t_artikl"},
        {kFtrans, "ftrans", {{"n_tip", "t_ntip"}, {"n_nalog", "t_nalog"}}, 250, "t_konto"},
        {kOtrans, "otrans", {{"os_osred_cd", "os_osred_cd"}}, 50, "t_opis"},
        {kKtrans, "ktrans", {{"ka_br", "ka_br"}}, 24, "t_fbr"},
    };
    for (const Case& c : cases) {
        LinesDef d;
        d.file_pos = c.file;
        d.record_name = c.record;
        d.link = c.link;
        d.capacity = c.capacity;
        d.filled_by = c.filled_by;
        EXPECT_NO_THROW(LineSet(ctx, d)) << c.record;
    }
}

// A link of two fields: the lines of one document type and number only.
TEST_F(LinesRegisterTest, TheLinesOfAHeaderAreThoseOfItsWholeKey) {
    LinesDef d;
    d.file_pos = kTrans;
    d.record_name = "trans";
    d.link = {{"f_tip", "t_tip"}, {"f_br", "t_br"}};
    d.capacity = 60;
    d.filled_by = "t_artikl";
    LineSet lines(ctx, d);
    auto add = [&](const char* tip, const char* br, int rbr, const char* artikl) {
        RecordBuffer t(find_record("trans"));
        t.set_text("t_tip", tip);
        t.set_text("t_br", br);
        t.set_integer("t_rbr", rbr);
        t.set_text("t_artikl", artikl);
        ASSERT_EQ(isam.isam_add(defs[kTrans].file_no, t), 0);
    };
    add("U", "      1", 2, "DRUGI");
    add("U", "      1", 1, "PRVI");
    add("U", "     12", 1, "OSTALI");
    add("I", "      1", 1, "IZLAZ");
    RecordBuffer header(find_record("faktur"));
    header.set_text("f_tip", "U");
    header.set_text("f_br", "      1");
    std::vector<RecordBuffer> got;
    ASSERT_EQ(lines.read(header, &got), 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text("t_artikl"), "PRVI");
    EXPECT_EQ(got[1].text("t_artikl"), "DRUGI");
    ASSERT_EQ(lines.take_back(header, nullptr), 0);
    EXPECT_EQ(isam.isam_record_count(defs[kTrans].file_no), 2);
}

}  // namespace
}  // namespace knjiga::test
