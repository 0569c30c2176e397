// Bank statements (camt.053) into journal vouchers: the hand-written
// statements validate against the ISO schema before the reader sees them;
// what the reader takes from 001.08 and 001.02; the files it refuses; the
// voucher offered (partners, their accounts, due dates, the bank's sums);
// and the save that records every entry, so that reading again adds
// nothing.
#include <fstream>
#include <sstream>

#include "common/schema_check.h"
#include "ledger/bank_statement.h"
#include "ledger/statement_import.h"
#include "ledger_fixture.h"
#include "screen/keys.h"

namespace knjiga::test {
namespace {

constexpr const char* kFirmIban = "HR6023600001101234567";

std::string fixture_path(const std::string& name) {
    return std::string(KNJIGA_SOURCE_DIR) + "/tests/ledger/statements/" + name;
}

std::string fixture(const std::string& name) {
    std::ifstream in(fixture_path(name), std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The 001.08 statement, validated against its schema before it is read.
std::string valid_08() {
    // A copy is validated, so that xmllint's words stay out of the source tree.
    TempDir dir;
    const std::string s = fixture("izvod_08.xml");
    dir.write("izvod_08.xml", s);
    EXPECT_TRUE(validates(dir.file("izvod_08.xml"), iso20022_schema("camt.053.001.08.xsd")))
        << dir.read("izvod_08.xml.lint");
    return s;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// A small 001.08 statement of the firm's account: entries given as
// (reference, amount, CRDT/DBIT, counterparty name, IBAN).
struct Line {
    const char* ref;
    const char* amount;
    const char* side;
    const char* name;
    const char* iban;
};
std::string statement(const std::vector<Line>& lines) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\"><BkToCstmrStmt>"
        "<GrpHdr><MsgId>M-1</MsgId><CreDtTm>2024-03-08T06:00:00</CreDtTm></GrpHdr>"
        "<Stmt><Id>2024-050</Id><CreDtTm>2024-03-08T06:00:00</CreDtTm>"
        "<Acct><Id><IBAN>HR6023600001101234567</IBAN></Id></Acct>"
        "<Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">0.00</Amt>"
        "<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2024-03-07</Dt></Dt></Bal>";
    for (const Line& l : lines) {
        const bool in = std::string(l.side) == "CRDT";
        s += std::string("<Ntry><Amt Ccy=\"EUR\">") + l.amount + "</Amt><CdtDbtInd>" + l.side +
             "</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>2024-03-07</Dt></BookgDt><AcctSvcrRef>" + l.ref +
             "</AcctSvcrRef><BkTxCd><Prtry><Cd>T</Cd></Prtry></BkTxCd><NtryDtls><TxDtls><RltdPties><" +
             (in ? "Dbtr" : "Cdtr") + "><Pty><Nm>" + l.name + "</Nm></Pty></" + (in ? "Dbtr" : "Cdtr") + "><" +
             (in ? "DbtrAcct" : "CdtrAcct") + "><Id><IBAN>" + l.iban + "</IBAN></Id></" +
             (in ? "DbtrAcct" : "CdtrAcct") + "></RltdPties></TxDtls></NtryDtls></Ntry>";
    }
    return s + "</Stmt></BkToCstmrStmt></Document>\n";
}

TEST(Camt053, TheFixturesValidateAgainstTheSchemaAndTheCheckCanFail) {
    TempDir dir;
    dir.write("izvod_08.xml", fixture("izvod_08.xml"));
    EXPECT_TRUE(validates(dir.file("izvod_08.xml"), iso20022_schema("camt.053.001.08.xsd")))
        << dir.read("izvod_08.xml.lint");
    dir.write("small.xml", statement({{"R-1", "1.00", "CRDT", "BETA", "HR1210010051863000160"}}));
    EXPECT_TRUE(validates(dir.file("small.xml"), iso20022_schema("camt.053.001.08.xsd"))) << dir.read("small.xml.lint");
    // A statement without its balance does not validate.
    const std::string s = fixture("izvod_08.xml");
    const auto from = s.find("<Bal>"), to = s.rfind("</Bal>");
    ASSERT_NE(from, std::string::npos);
    dir.write("broken.xml", s.substr(0, from) + s.substr(to + 6));
    EXPECT_FALSE(validates(dir.file("broken.xml"), iso20022_schema("camt.053.001.08.xsd")));
}

TEST(Camt053, ReadsEveryEntryOfVersion08) {
    const StatementRead r = read_camt053(valid_08());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.statement.account_iban, kFirmIban);
    EXPECT_EQ(r.statement.id, "2024-045");
    ASSERT_EQ(r.statement.entries.size(), 5u);
    const auto& e = r.statement.entries;
    EXPECT_EQ(e[0].servicer_ref, "ZABA-20240306-000101");
    EXPECT_EQ(e[0].cents, 125000);
    EXPECT_TRUE(e[0].credit);
    EXPECT_EQ(e[0].booking_date, "060324");
    EXPECT_EQ(e[0].counterparty_name, "BETA d.d.");
    EXPECT_EQ(e[0].counterparty_iban, "HR1210010051863000160");
    EXPECT_EQ(e[0].reference, "HR01124");
    EXPECT_EQ(e[1].cents, 8050);
    EXPECT_EQ(e[1].counterparty_name, "Ivo Ivić");
    EXPECT_EQ(e[1].unstructured, "Uplata po računu 13/2024");
    EXPECT_EQ(e[1].reference, "");
    EXPECT_FALSE(e[2].credit);
    EXPECT_EQ(e[2].counterparty_name, "GAMA TRGOVINA");
    EXPECT_EQ(e[2].counterparty_iban, "DE89370400440532013000");
    EXPECT_EQ(e[3].booking_date, "060324");  // from DtTm
    EXPECT_EQ(e[3].counterparty_name, "");
    EXPECT_EQ(e[3].unstructured, "Naknada za vodjenje racuna");
    EXPECT_TRUE(e[4].reversal);
    EXPECT_FALSE(e[4].credit);
    EXPECT_EQ(e[4].cents, 10000);
}

TEST(Camt053, ReadsTheOlderVersion02) {
    const StatementRead r = read_camt053(fixture("izvod_02.xml"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.statement.id, "2024-046");
    ASSERT_EQ(r.statement.entries.size(), 2u);
    EXPECT_EQ(r.statement.entries[0].counterparty_name, "BETA d.d.");
    EXPECT_EQ(r.statement.entries[0].counterparty_iban, "HR1210010051863000160");
    EXPECT_EQ(r.statement.entries[0].cents, 1999);
    // The reference of the transaction when the entry has none; whole euros.
    EXPECT_EQ(r.statement.entries[1].servicer_ref, "ZABA-20240307-000202");
    EXPECT_EQ(r.statement.entries[1].cents, 700);
}

TEST(Camt053, RefusesWhatIsNotAGoodStatement) {
    const std::string good = valid_08();
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;  // the start of the message
    } cases[] = {
        {"empty", "", kMsgNotCamt},
        {"not XML", "Ovo nije XML.", kMsgNotCamt},
        {"cut short", good.substr(0, good.size() / 2), kMsgNotCamt},
        {"a payment batch", replaced(good, "camt.053.001.08", "pain.001.001.09"), kMsgNotCamt},
        {"another version", replaced(good, "camt.053.001.08", "camt.053.001.04"), kMsgNotCamt},
        {"no namespace", replaced(good, " xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\"", ""), kMsgNotCamt},
        {"no statement", replaced(replaced(good, "<Stmt>", "<Stm>"), "</Stmt>", "</Stm>"), kMsgNotCamt},
        {"an internal entity",
         replaced(good, "<Document", "<!DOCTYPE Document [<!ENTITY b \"BETA d.d.\">]>\n<Document"), kMsgDtd},
        {"an external entity",
         replaced(replaced(good, "<Document", "<!DOCTYPE Document [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<Document"),
                  "<Nm>BETA d.d.</Nm>", "<Nm>&x;</Nm>"),
         kMsgDtd},
        {"a comma amount", replaced(good, ">1250.00<", ">1250,00<"), "Stavka 1 izvoda: iznos nije broj"},
        {"a negative amount", replaced(good, ">80.50<", ">-80.50<"), "Stavka 2 izvoda: iznos nije broj"},
        {"three decimals", replaced(good, ">300.00<", ">300.001<"), "Stavka 3 izvoda: iznos nije broj"},
        {"an exponent", replaced(good, ">4.90<", ">4.9E0<"), "Stavka 4 izvoda: iznos nije broj"},
        {"no amount", replaced(good, "<Amt Ccy=\"EUR\">100.00</Amt>", ""), "Stavka 5 izvoda: iznos nije broj"},
        {"another currency", replaced(good, "<Amt Ccy=\"EUR\">80.50", "<Amt Ccy=\"USD\">80.50"),
         "Stavka 2 izvoda: iznos nije u EUR"},
        {"no side", replaced(good, "<CdtDbtInd>DBIT</CdtDbtInd>", "<CdtDbtInd>X</CdtDbtInd>"),
         "Stavka 3 izvoda: nema oznake"},
        {"no account", replaced(good, "<IBAN>HR6023600001101234567</IBAN>", "<Othr><Id>1</Id></Othr>"), kMsgNoAccount},
        {"two accounts",
         replaced(good, "</Stmt>",
                  "</Stmt><Stmt><Id>2</Id><CreDtTm>2024-03-07T06:00:00</CreDtTm><Acct><Id><IBAN>"
                  "HR1210010051863000160</IBAN></Id></Acct></Stmt>"),
         kMsgOtherAccounts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StatementRead r = read_camt053(c.bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.substr(0, c.message.size()), c.message) << r.error;
    }
}

class StatementImportTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        seed({{"1000", "A"}, {"1200", "A"}, {"2200", "A"}});
        add_partner("000001", "BETA d.d.", "HR1210010051863000160");
        add_partner("000002", "IVO IVIC", "2360000-1101234565");  // an old number, converts
        add_partner("000003", "OMEGA", "2360000-1101234567");     // fails its check digit
        // BETA's and Ivo's last postings name their accounts.
        add_postings({{"N", "0000001", "010324", "2200", 1, 0, 10}, {"N", "0000001", "010324", "1000", 2, 10, 0}});
        set_partner(1, "000001");
        add_postings({{"N", "0000002", "020324", "1200", 1, 5, 0}, {"N", "0000002", "020324", "1000", 2, 0, 5}});
        set_partner(3, "000002");
        // The unpaid invoice 12 (HR01 reference 124) and a paid one, 13.
        add_document("I", "     12", "200324", "");
        add_document("I", "     13", "210324", "050324");
    }
    void add_partner(const char* code, const char* name, const char* racun) {
        RecordBuffer r(find_record("kupdob"));
        r.set_text("k_kupdob_cd", code);
        r.set_text("k_kupdob", name);
        r.set_text("k_racun", racun);
        ASSERT_EQ(isam.isam_add(file(kFkupdob), r), 0);
    }
    // The partner code of the n-th stored posting (physical order, from 1).
    void set_partner(int n, const char* code) {
        RecordBuffer r(find_record("ftrans"));
        int rc = isam.isam_first(file(kFtrans), r);
        for (int i = 1; i < n && rc == 0; ++i) rc = isam.isam_next(file(kFtrans), r);
        ASSERT_EQ(rc, 0);
        r.set_text("t_kupdob_cd", code);
        ASSERT_EQ(isam.isam_rewrite(file(kFtrans), r), 0);
    }
    void add_document(const char* tip, const char* br, const char* due, const char* paid) {
        RecordBuffer r(find_record("faktur"));
        r.set_text("f_tip", tip);
        r.set_text("f_br", br);
        r.set_text("f_firma", "BETA d.d.");
        r.set_text("f_date2", due);
        r.set_text("f_date3", paid);
        ASSERT_EQ(isam.isam_add(file(kFaktur), r), 0);
    }
    std::vector<RecordBuffer> recorded() { return all_records("bankizv", file(kBankizv) + 1); }
    StatementImport& import() { return area->statement_import(); }
    // The window's fields and End: the file, the firm's IBAN, the bank's
    // account (the window shows what was typed the last time: each field
    // is emptied first).
    void answer_window(const std::string& file, const std::string& iban = kFirmIban, const std::string& konto = "1000") {
        term.type("<C-End>" + file + "<Enter><C-End>" + iban + "<Enter><C-End>" + konto + "<End>");
    }
};

TEST_F(StatementImportTest, TheVoucherOfAStatement) {
    const StatementVoucher v = import().prepare(read_camt053(valid_08()), "HR60 2360 0001 1012 3456 7", "1000");
    ASSERT_EQ(v.error, "");
    EXPECT_EQ(v.remark, "Izvod 2024-045");
    EXPECT_EQ(v.date, "060324");
    ASSERT_EQ(v.rows.size(), 7u);
    // Money in on the credit side, partner and account from the books, the
    // due date of the unpaid invoice the reference names.
    EXPECT_EQ(v.rows[0].partner, "000001");
    EXPECT_EQ(v.rows[0].konto, "2200");
    EXPECT_EQ(v.rows[0].due, "200324");
    EXPECT_EQ(v.rows[0].credit, 1250.00);
    EXPECT_EQ(v.rows[0].opis, "BETA d.d.");
    // The partner found by the old giro number that converts to the IBAN.
    EXPECT_EQ(v.rows[1].partner, "000002");
    EXPECT_EQ(v.rows[1].konto, "1200");
    EXPECT_EQ(v.rows[1].due, "");
    EXPECT_EQ(v.rows[1].credit, 80.50);
    // Not a partner: no code, no account, for the user to fill in.
    EXPECT_EQ(v.rows[2].partner, "");
    EXPECT_EQ(v.rows[2].konto, "");
    EXPECT_EQ(v.rows[2].debit, 300.00);
    // No counterparty: the remittance text describes it.
    EXPECT_EQ(v.rows[3].opis, "Naknada za vodjenje racuna");
    EXPECT_EQ(v.rows[3].debit, 4.90);
    EXPECT_EQ(v.rows[4].opis, "Storno BETA d.d.");
    EXPECT_EQ(v.rows[4].partner, "000001");
    EXPECT_EQ(v.rows[4].debit, 100.00);
    // The bank: money in on the debit side, money out on the credit side.
    EXPECT_EQ(v.rows[5].konto, "1000");
    EXPECT_EQ(v.rows[5].opis, "Izvod 2024-045 uplate");
    EXPECT_NEAR(v.rows[5].debit, 1330.50, 1e-9);
    EXPECT_EQ(v.rows[6].konto, "1000");
    EXPECT_NEAR(v.rows[6].credit, 404.90, 1e-9);
    double debit = 0, credit = 0;
    for (const VoucherRow& r : v.rows) {
        debit += r.debit;
        credit += r.credit;
    }
    EXPECT_NEAR(debit, credit, 1e-9);
}

TEST_F(StatementImportTest, APartnerFoundByTheOibInTheRemittanceText) {
    // GAMA has no account on its card, but its e-invoice data name its OIB.
    add_partner("000004", "GAMA TRGOVINA", "");
    RecordBuffer e(find_record("epartner"));
    e.set_text("ep_kupdob_cd", "000004");
    e.set_text("ep_oib", "69829966208");
    ASSERT_EQ(isam.isam_add(file(kEpartner), e), 0);
    const std::string text = replaced(valid_08(), "<Ustrd>Roba po ponudi 5</Ustrd>",
                                      "<Ustrd>Roba po ponudi 5, OIB 69829966208</Ustrd>");
    // A number of eleven digits that fails the OIB check names nobody.
    const std::string other = replaced(text, "69829966208", "69829966209");
    const StatementVoucher v = import().prepare(read_camt053(text), kFirmIban, "1000");
    ASSERT_EQ(v.error, "");
    EXPECT_EQ(v.rows[2].partner, "000004");
    EXPECT_EQ(import().prepare(read_camt053(other), kFirmIban, "1000").rows[2].partner, "");
    // The IBAN comes first: BETA's row stays BETA's.
    EXPECT_EQ(v.rows[0].partner, "000001");
}

TEST_F(StatementImportTest, TheWindowStartsWithTheFirmsIban) {
    RecordBuffer firm(find_record("efirma"));
    firm.set_text("ef_id", "1");
    firm.set_text("ef_iban", kFirmIban);
    ASSERT_EQ(isam.isam_add(file(kEfirma), firm), 0);
    ASSERT_EQ(screen.sm_form_display("nalog"), 0);
    term.type("<Esc>");
    EXPECT_EQ(import().take_izvod(), 1);
    EXPECT_TRUE(term.ever_showed("HR60 2360 0001 1012 3456 7"));
}

TEST_F(StatementImportTest, AStatementOfAnotherAccountOffersNothing) {
    const StatementVoucher v = import().prepare(read_camt053(valid_08()), "HR1210010051863000160", "1000");
    EXPECT_EQ(v.error, "Izvod je za racun HR60 2360 0001 1012 3456 7, a ne za racun HR12 1001 0051 8630 0016 0.");
    EXPECT_TRUE(v.rows.empty());
}

TEST_F(StatementImportTest, SavedOnceThenReadingAgainAddsNothing) {
    const std::string small = statement({{"R-1", "12.00", "CRDT", "BETA d.d.", "HR1210010051863000160"},
                                         {"R-2", "5.00", "DBIT", "IVO IVIC", "HR1723600001101234565"}});
    dir.write("small.xml", small);
    ASSERT_TRUE(validates(dir.file("small.xml"), iso20022_schema("camt.053.001.08.xsd")));
    ASSERT_EQ(screen.sm_form_display("nalog"), 0);
    answer_window("small.xml");
    term.type("<Tab><C-End>0000003<End>");  // the voucher's number, then save
    EXPECT_EQ(import().take_izvod(), 0);
    ASSERT_EQ(vouchers().size(), 1u);
    EXPECT_EQ(vouchers()[0].text("n_napomena"), "Izvod 2024-050");
    EXPECT_EQ(vouchers()[0].text("n_date"), "070324");
    const std::vector<RecordBuffer> seen = recorded();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text("b_ref"), "R-1");
    EXPECT_EQ(seen[0].text("b_nalog"), vouchers()[0].text("n_nalog"));
    EXPECT_EQ(seen[1].text("b_ref"), "R-2");
    // Four postings more: BETA, Ivo, the bank twice.
    EXPECT_EQ(postings().size(), 8u);
    EXPECT_NEAR(account("2200").number("s_pot"), 12, 1e-9);
    EXPECT_NEAR(account("1200").number("s_dug"), 5, 1e-9);
    EXPECT_NEAR(account("1000").number("s_dug"), 12, 1e-9);
    EXPECT_NEAR(account("1000").number("s_pot"), 5, 1e-9);

    // The same statement again: nothing new, no voucher started.
    answer_window("small.xml");
    term.type(" ");
    EXPECT_EQ(import().take_izvod(), 1);
    EXPECT_TRUE(term.ever_showed(kMsgAllRead));
    EXPECT_EQ(vouchers().size(), 1u);
    EXPECT_EQ(recorded().size(), 2u);

    // A later statement with one entry read before and one new: only the new.
    dir.write("later.xml", statement({{"R-2", "5.00", "DBIT", "IVO IVIC", "HR1723600001101234565"},
                                      {"R-3", "7.00", "CRDT", "BETA d.d.", "HR1210010051863000160"}}));
    StatementVoucher v = import().prepare(read_camt053(dir.read("later.xml")), kFirmIban, "1000");
    EXPECT_EQ(v.already_read, 1);
    ASSERT_EQ(v.entries.size(), 1u);
    EXPECT_EQ(v.entries[0].servicer_ref, "R-3");
    // An entry a statement repeats is offered once.
    dir.write("twice.xml", statement({{"R-4", "1.00", "CRDT", "BETA d.d.", "HR1210010051863000160"},
                                      {"R-4", "1.00", "CRDT", "BETA d.d.", "HR1210010051863000160"}}));
    v = import().prepare(read_camt053(dir.read("twice.xml")), kFirmIban, "1000");
    EXPECT_EQ(v.entries.size(), 1u);
    EXPECT_EQ(v.already_read, 1);
}

TEST_F(StatementImportTest, LeavingTheVoucherRecordsNothing) {
    dir.write("small.xml", statement({{"R-1", "12.00", "CRDT", "BETA d.d.", "HR1210010051863000160"}}));
    ASSERT_EQ(screen.sm_form_display("nalog"), 0);
    answer_window("small.xml");
    term.type("<Esc>");
    EXPECT_EQ(import().take_izvod(), 0);
    EXPECT_TRUE(vouchers().empty());
    EXPECT_TRUE(recorded().empty());
    // So the statement is offered again.
    EXPECT_TRUE(import().prepare(read_camt053(dir.read("small.xml")), kFirmIban, "1000").error.empty());
}

TEST_F(StatementImportTest, BadInputGivesAMessageAndWritesNothing) {
    ASSERT_EQ(screen.sm_form_display("nalog"), 0);
    dir.write("comma.xml", replaced(statement({{"R-1", "12.00", "CRDT", "BETA d.d.", "HR1210010051863000160"}}),
                                    ">12.00<", ">12,00<"));
    dir.write("other.xml", replaced(statement({{"R-1", "12.00", "CRDT", "BETA d.d.", "HR1210010051863000160"}}),
                                    "<IBAN>HR6023600001101234567</IBAN></Id></Acct>",
                                    "<IBAN>HR1210010051863000160</IBAN></Id></Acct>"));
    dir.write("text.xml", "Izvod za ozujak");
    struct Case {
        const char* file;
        const char* iban;
        const char* konto;
        std::string message;
    } cases[] = {
        {"comma.xml", kFirmIban, "1000", "Stavka 1 izvoda: iznos nije broj; izvod nije ucitan."},
        {"other.xml", kFirmIban, "1000", "Izvod je za racun HR12 1001 0051 8630 0016 0"},
        {"text.xml", kFirmIban, "1000", kMsgNotCamt},
        {"missing.xml", kFirmIban, "1000", "Ne mogu procitati datoteku izvoda missing.xml."},
        {"comma.xml", kFirmIban, "", kMsgBankKonto},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        term.seen.clear();
        answer_window(c.file, c.iban, c.konto);
        term.type(" ");
        EXPECT_EQ(import().take_izvod(), 1);
        EXPECT_TRUE(term.ever_showed(c.message)) << c.message;
    }
    // A wrong firm IBAN is refused in its field; Esc leaves the window.
    term.type("<C-End>comma.xml<Enter><C-End>HR6123600001101234567<Enter> <Esc>");
    EXPECT_EQ(import().take_izvod(), 1);
    EXPECT_TRUE(vouchers().empty());
    EXPECT_TRUE(postings().size() == 4u);
    EXPECT_TRUE(recorded().empty());
}

}  // namespace
}  // namespace knjiga::test
