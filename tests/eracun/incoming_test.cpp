// Received e-invoices: the tax administration's examples become incoming
// documents whose total is the invoice's payable amount; outside input that
// is not a sound invoice gives its message, writes nothing and stays put.
#include <filesystem>
#include <fstream>

#include "eracun/incoming.h"
#include "eracun/outgoing.h"
#include "eracun/ubl_reader.h"
#include "eracun_fixture.h"

namespace knjiga::test {
namespace {

// The helpers share the fixture's store, record definitions and temporary directory. A test puts
// bytes into eracun/ulaz, imports them by file name, then looks at the result, the store and the
// folders; data_files() is taken before and after an import that should change nothing.
class IncomingTest : public EracunFixture {
protected:
    // A new object for each call, so one import can pass something on to the next only through the
    // data files and folders.
    Incoming incoming() { return Incoming(isam, defs, dir.path()); }

    void put_in(const std::string& name, const std::string& bytes) {
        // No error when the folder is already there, so put_in can be called again and again in
        // one test.
        std::filesystem::create_directories(dir / "eracun/ulaz");
        // Opening truncates, so a second call with the same name replaces the bytes. The temporary
        // stream is closed at the end of the statement, before an import reads the file.
        std::ofstream(dir / ("eracun/ulaz/" + name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened comes back as an empty string, so the caller has to check for
    // that before cutting the text up.
    std::string example(const std::string& name) {
        std::ifstream in(eracun_materials() + "/examples/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every data file's bytes, to show that a refused file wrote nothing.
    std::map<std::string, std::string> data_files() {
        // The store is closed while the bytes are read and opened again below, so a test can go on
        // importing after the call.
        isam.isam_close_all();
        std::map<std::string, std::string> files;
        // The iterator does not go into subfolders: a file lying in eracun/ulaz is not part of the
        // map, and putting one there between two calls leaves the maps equal.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.is_regular_file()) files[e.path().filename()] = dir.read(e.path().filename());
        // The same defs are opened again, so the file numbers the tests take from them stay
        // usable. EXPECT rather than ASSERT, because ASSERT cannot return from a function with a
        // value.
        for (FileDef& d : defs) EXPECT_EQ(isam.isam_open_files(d), 0);
        return files;
    }
};

// Every example carries the same supplier OIB and invoice number: each one
// is read into data files of its own.
TEST_F(IncomingTest, EveryExampleReadsIntoADocumentOfItsPayableAmount) {
    const std::string shared = eracun_materials();
    ASSERT_FALSE(shared.empty()) << "../shared/eracun (the tax administration's example invoices) is missing";
    int read = 0;
    for (const auto& e : std::filesystem::directory_iterator(shared + "/examples")) {
        const std::string name = e.path().filename();
        SCOPED_TRACE(name);
        // Drops the four characters of ".xml": eRacun_PDV25.xml gets the directory eRacun_PDV25.
        const std::string data_dir = dir / name.substr(0, name.size() - 4);
        std::filesystem::create_directories(data_dir + "/eracun/ulaz");
        // A copy, since the import moves the file out of ulaz and the shared examples must stay
        // where they are.
        std::filesystem::copy_file(e.path(), data_dir + "/eracun/ulaz/" + name);
        Isam store(data_dir);
        std::vector<FileDef> files = make_file_defs();
        ASSERT_EQ(store.isam_init(6, kIsamFileNumbers, 16), 0);
        for (FileDef& d : files) {
            ASSERT_EQ(store.isam_create_files(d), 0);
            ASSERT_EQ(store.isam_close_files(d), 0);
            ASSERT_EQ(store.isam_open_files(d), 0);
        }
        IncomingResult r;
        ASSERT_TRUE(Incoming(store, files, data_dir).import_file(name, &r)) << r.message;
        // The invoice holds a credit note's payable as a positive figure while the document counts
        // it negative: a payable of 6.25 must meet a document total of -6.25.
        const Cents payable = r.invoice.credit_note ? -r.invoice.payable : r.invoice.payable;
        EXPECT_EQ(to_cents(r.document_total), payable) << r.message;
        // One failure for each difference, so a run names them together instead of stopping at the
        // first.
        for (const std::string& d : r.differences) ADD_FAILURE() << d;
        EXPECT_TRUE(std::filesystem::exists(data_dir + "/eracun/procitano/" + name));
        EXPECT_FALSE(std::filesystem::exists(data_dir + "/eracun/ulaz/" + name));
        // One document with its lines, the supplier's card, the receipt.
        EXPECT_EQ(store.isam_record_count(files[kFaktur].file_no), 1);
        // One record for each invoice line and each charge, and one more when something was
        // prepaid: 3 lines, 1 charge and a prepaid amount make 5. The comparison counts as 0 or 1
        // in the sum.
        EXPECT_EQ(store.isam_record_count(files[kTrans].file_no), static_cast<long>(r.invoice.lines.size() +
                  r.invoice.charges.size() + (r.invoice.prepaid != 0)));
        EXPECT_EQ(store.isam_record_count(files[kFkupdob].file_no), 1);
        EXPECT_EQ(store.isam_record_count(files[kEdokum].file_no), 1);
        ++read;
    }
    // Keeps the test from passing on an empty or half-filled folder. The number has to follow when
    // an example is added or removed.
    EXPECT_EQ(read, 20);
}

TEST_F(IncomingTest, AnInvoiceOfOurOwnReadsBackWithItsSupplierAndArticles) {
    firm();
    partner("000001", "KUPAC d.o.o.", oib_of("3456789012"));
    article("VIJAK M8", "V-8", "25.94.11");
    // Two lines of one article, with different prices, discount, costs and margin, so that the
    // import has to bring both quantities to the same stock card.
    document("I", 1, "KUPAC d.o.o.", {{"VIJAK M8", 12, 1.15, 25, 1, 10, 0, 20}, {"VIJAK M8", 4, 2, 25, 1, 0, 0.35, 10}});
    OutgoingResult w;
    ASSERT_EQ(Outgoing(isam, defs, dir.path()).write("I", "1", &w), 0);
    // The firm receives its own invoice: the supplier is found by the OIB
    // (the card made for the firm's OIB the first time, then the same).
    partner("000002", "@ITO ]ORAVO d.o.o.", oib_of("1234567890"));
    std::filesystem::create_directories(dir / "eracun/ulaz");
    std::filesystem::copy_file(w.file, dir / "eracun/ulaz/mine.xml");
    IncomingResult r;
    ASSERT_TRUE(incoming().import_file("mine.xml", &r)) << r.message;
    EXPECT_EQ(to_cents(r.document_total), w.invoice.payable);
    EXPECT_TRUE(r.differences.empty());
    RecordBuffer h(find_record("faktur"));
    h.set_text("f_tip", "U");
    // The document number is kept right-aligned in seven characters; the key is built from these
    // bytes, so an unpadded "1" would be another key.
    h.set_text("f_br", "      1");
    unsigned char key[128] = {};
    isam.isam_make_key(defs[kFaktur].file_no + 3, h.data(), key);
    // On success h is overwritten with the record found, and the checks below read that record,
    // not the two fields set above.
    ASSERT_EQ(isam.isam_get_eq(defs[kFaktur].file_no + 3, key, h), 0);
    EXPECT_EQ(h.text("f_firma"), "@ITO ]ORAVO d.o.o.");
    // The number the supplier gave the invoice: this is the ID written for outgoing document 1,
    // kept beside the receiver's own number in f_br.
    EXPECT_EQ(h.text("f_dokum_cd"), "1-P1-1");
    EXPECT_EQ(isam.isam_record_count(defs[kFkupdob].file_no), 2);  // no new card
    EXPECT_EQ(isam.isam_record_count(defs[kSklad].file_no), 1);     // V-8 by its code
    // The stock card got the quantity.
    RecordBuffer card(find_record("sklad"));
    card.set_text("s_artikl", "VIJAK M8");
    isam.isam_make_key(defs[kSklad].file_no + 1, card.data(), key);
    ASSERT_EQ(isam.isam_get_eq(defs[kSklad].file_no + 1, key, card), 0);
    // The 12 and the 4 pieces of the two lines, added up on one card.
    EXPECT_DOUBLE_EQ(card.number("s_kol"), 16);
    // A second receipt of the same invoice is refused.
    std::filesystem::copy_file(w.file, dir / "eracun/ulaz/again.xml");
    // Taken after the first receipt, so the comparison below covers just the second attempt.
    const auto before = data_files();
    EXPECT_FALSE(incoming().import_file("again.xml", &r));
    EXPECT_NE(r.message.find("vec primljen"), std::string::npos) << r.message;
    EXPECT_EQ(data_files(), before);
    EXPECT_TRUE(std::filesystem::exists(dir / "eracun/ulaz/again.xml"));
}

// One refused input. The message is a fragment to be found in the whole text, not the text itself;
// bytes owns its string because several cases are built at run time.
struct BadInput {
    const char* name;
    std::string bytes;
    const char* message;
};

TEST_F(IncomingTest, OutsideInputThatIsNoSoundInvoiceIsRefusedAndLeftInPlace) {
    const std::string good = example("eRacun_PDV25.xml");
    ASSERT_FALSE(good.empty()) << "../shared/eracun/examples is missing";
    // Changes the first occurrence only. A pattern that is not in the example is recorded as a
    // failure and the bytes come back unchanged, so a case cannot quietly test the sound invoice.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    // The pattern leaves the tag open, so it matches whatever attributes follow. The text from
    // there to the line's end is what two of the cases below replace.
    const std::string payable = good.substr(good.find("<cbc:PayableAmount"));
    const std::string payable_line = payable.substr(0, payable.find('\n'));
    // Each case is sound up to the rule it is meant for. Blanks after the root element are still
    // XML, so the large one can fail by size alone; the one without lines is closed again with its
    // end tag, so it gets past the parser; the bad amount ends in the letter O, not a zero.
    const std::vector<BadInput> cases = {
        {"not XML", "Ovo nije XML, nego obican tekst.", "nije ispravan XML"},
        {"cut short", good.substr(0, good.size() / 2), "nije ispravan XML"},
        {"not UBL", "<?xml version=\"1.0\"?><racun><iznos>1</iznos></racun>", "nije UBL"},
        {"too large", good + std::string(kMaxInvoiceBytes, ' '), "prevelika"},
        {"an external entity", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
         "DTD ili entitete"},
        {"a DTD", replaced("<Invoice ", "<!DOCTYPE Invoice SYSTEM \"http://example.com/x.dtd\"><Invoice "), "DTD ili entitete"},
        {"no total", replaced(payable_line, ""), "nema iznosa za platiti"},
        {"a bad amount", replaced(payable_line, "<cbc:PayableAmount currencyID=\"EUR\">12,5O</cbc:PayableAmount>"),
         "nije broj"},
        {"no lines", good.substr(0, good.find("<cac:InvoiceLine>")) + "</Invoice>", "nema stavki"},
    };
    // Taken once for all the cases and compared once after the loop: a difference shows that some
    // case wrote, not which one.
    const auto before = data_files();
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused file of the round before is still lying there under the same name and is
        // overwritten.
        put_in("bad.xml", c.bytes);
        // Declared inside the loop, so a message left by an earlier case cannot satisfy the
        // checks.
        IncomingResult r;
        EXPECT_FALSE(incoming().import_file("bad.xml", &r));
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        // "ostaje" means "stays": the user is also told that the file was left where it is.
        EXPECT_NE(r.message.find("ostaje"), std::string::npos) << r.message;
        EXPECT_TRUE(std::filesystem::exists(dir / "eracun/ulaz/bad.xml"));
    }
    EXPECT_EQ(data_files(), before);
}

// The files are made in another order than they are expected in. The extension counts in either
// case, c.txt is passed over, and the contents are no invoice, so listing does not depend on
// reading the files.
TEST_F(IncomingTest, TheFolderIsListedInNameOrder) {
    put_in("b.xml", "x");
    put_in("a.XML", "x");
    put_in("c.txt", "x");
    EXPECT_EQ(incoming().waiting_files(), (std::vector<std::string>{"a.XML", "b.xml"}));
}

}  // namespace
}  // namespace knjiga::test
