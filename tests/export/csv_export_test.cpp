// knjiga export: a small data directory with a record in every file
// (deleted records, dates, negative amounts and Croatian names among them)
// against its expected CSV files; a directory the program has open is
// refused; the data files are left as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "common/dying_disk.h"
#include "common/temp_dir.h"
#include "export/csv_export.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/records.h"
#include "store/wal.h"

namespace knjiga {
namespace {

using test::TempDir;

// A record of a file, filled by field name.
class Rec {
public:
    // The bytes start as zeros, so a field that a test does not set reads as empty text or the
    // number 0.
    explicit Rec(std::string_view record) : desc_(find_record(record)), bytes_(desc_->length, 0) {}
    // Occurrences count from 1. A field of 40 bytes that occurs twice has parts of 20, and the
    // second starts 20 bytes on. At most 19 characters are copied, so a longer value is cut and
    // the closing zero byte stays.
    Rec& text(std::string_view field, std::string_view value, int occ = 1) {
        const FieldDesc* f = desc_->find(field);
        const std::size_t one = f->size / f->occurs;
        std::memcpy(bytes_.data() + f->offset + (occ - 1) * one, value.data(), std::min(value.size(), one - 1));
        return *this;
    }
    Rec& number(std::string_view field, double value) {
        // Copied as bytes, since a field's offset in the record need not suit a double's
        // alignment. The field must be one that holds a double.
        std::memcpy(bytes_.data() + desc_->find(field)->offset, &value, sizeof value);
        return *this;
    }
    Rec& byte(std::string_view field, int value) {
        // One unsigned byte, so values up to 255 fit.
        bytes_[desc_->find(field)->offset] = static_cast<unsigned char>(value);
        return *this;
    }
    // data() and size() let a Rec be handed to isam_add as it is.
    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    // Must stay before bytes_: members are initialised in the order they are declared, and the
    // buffer's length is read through this pointer.
    const RecordDesc* desc_;
    std::vector<unsigned char> bytes_;
};

// The data files of the program, each holding the given records.
class ExportTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the store is gone before its directory is.
    TempDir dir;
    std::vector<FileDef> defs = make_file_defs();
    // Created by open_all() and empty again after fixture(), so the directory is free when the
    // export runs.
    std::unique_ptr<Isam> isam;

    // Serves a new directory and a filled one alike: a file whose opening gives 12 is created, any
    // other code but 0 ends the method as a failure.
    void open_all() {
        isam = std::make_unique<Isam>(dir.path());
        ASSERT_EQ(isam->isam_init(6, kIsamFileNumbers, 16), 0);
        for (FileDef& d : defs) {
            const int rc = isam->isam_open_files(d);
            if (rc == 12) ASSERT_EQ(isam->isam_create_files(d), 0) << d.name;
            else ASSERT_EQ(rc, 0) << d.name;
        }
    }
    void add(int pos, const Rec& r) { ASSERT_EQ(isam->isam_add(defs[pos].file_no, r), 0) << defs[pos].name; }
    // isam_delete takes no key and removes the record just added, so nothing may come between the
    // two calls. What stays behind is a deleted record that the export has to pass over.
    void add_and_delete(int pos, const Rec& r) {
        add(pos, r);
        ASSERT_EQ(isam->isam_delete(defs[pos].file_no), 0);
    }

    // Fills the files and closes them. The values must match the golden files: a change here
    // changes the expected CSV as well.
    void fixture() {
        open_all();
        // A negative quantity, and a name whose brackets are stored forms of Croatian letters.
        add(kSklad, Rec("sklad").text("s_artikl", "[E]ER KRISTAL").text("s_artikl_cdl", "A-001").text("s_jm", "kg")
                        .number("s_min", 10).number("s_kol", -2.5).number("s_scijena", 1.1).text("s_date", "311299"));
        add_and_delete(kSklad, Rec("sklad").text("s_artikl", "OBRISANI ARTIKL").text("s_artikl_cdl", "A-002"));
        // The remark holds a comma and quotation marks, so its CSV field has to be quoted and the
        // marks doubled.
        add(kFaktur, Rec("faktur").text("f_firma", "@ITO ]ORAVO d.o.o.").text("f_tip", "U").text("f_br", "     12")
                         .text("f_date", "010100").text("f_rem", "Ra~un, \"hitno\""));
        add(kTrans, Rec("trans").text("t_artikl", "[E]ER KRISTAL").text("t_tip", "U").text("t_br", "     12")
                        .text("t_date", "010100").number("t_kol", 100).number("t_cijena", 0.75).byte("t_rbr", 1));
        add(kFsklad, Rec("fsklad").text("s_konto", "1200").text("s_naziv", "KUPCI U ZEMLJI").text("s_tip", "A")
                         .number("s_dug", 1234.56).number("s_pot", -0.01));
        add(kNalog, Rec("nalog").text("n_tip", "A").text("n_nalog", "0000001").text("n_date", "150680")
                        .text("n_napomena", "Po~etno stanje"));
        // Line number 250 does not fit a signed byte: read as one it would come out as -6.
        add(kFtrans, Rec("ftrans").text("t_nalog", "0000001").text("t_date", "150680").text("t_konto", "1200")
                         .text("t_opis", "Uplata kupca").text("t_kupdob_cd", "000001").text("t_valuta", "300680")
                         .byte("t_rbr", 250).text("t_ntip", "A").number("t_dug", -1234.56).number("t_pot", 0));
        add_and_delete(kFtrans, Rec("ftrans").text("t_nalog", "0000002").text("t_ntip", "A").byte("t_rbr", 1));
        // The telephone and the note are repeated fields; the second note is set while the first
        // stays empty.
        add(kFkupdob, Rec("kupdob").text("k_kupdob_cd", "000001").text("k_kupdob", "@ITO ]ORAVO d.o.o.")
                          .text("k_adr1", "Ulica 1, kat 2").text("k_adr2", "^AKOVEC").text("k_tel", "040/123-456")
                          .text("k_tel", "040/654-321", 2).text("k_drzava", "Me|imurje").text("k_napomena", "`uti", 2));
        // The 29th of February 2000 exists, as 2000 is divisible by 400.
        add(kOsred, Rec("osred").text("os_osred", "RA^UNALO").text("os_osred_cd", "OS-1").text("os_date", "290200")
                        .number("os_kol", 1).number("os_uk_dug", 5000));
        add(kOtrans, Rec("otrans").text("os_osred_cd", "OS-1").byte("t_rbr", 1).text("t_date", "290200")
                         .text("t_opis", "Nabava").number("t_ulaz", 1).number("t_dug", 5000));
        // The date has five digits and is therefore no date.
        add(kKamate, Rec("kamate").text("ka_firma", "@ITO ]ORAVO d.o.o.").text("ka_tip", "K").text("ka_br", "0000001")
                         .text("ka_date", "31129"));
        // An empty due date, a large round amount and one with three decimals: none may be rounded
        // or written with an exponent.
        add(kKtrans, Rec("ktrans").text("ka_br", "0000001").text("ka_tip", "K").text("t_fbr", "     12")
                         .byte("t_rbr", 1).text("t_dvo", "010100").text("t_dospjece", "")
                         .number("t_br_dana", 31).number("t_osnovica", 1e9).number("t_iznos", 12.345));
        add(kEfirma, Rec("efirma").text("ef_id", "1").text("ef_oib", "94577403194").text("ef_naziv", "@ITO ]ORAVO d.o.o.")
                         .text("ef_iban", "HR1723600001101234565").text("ef_pdv_st", "D"));
        add(kEpartner, Rec("epartner").text("ep_kupdob_cd", "000001").text("ep_oib", "94577403194")
                           .text("ep_shema", "9934").text("ep_adresa", "94577403194"));
        add(kEartikl, Rec("eartikl").text("ea_artikl_cdl", "A-001").text("ea_kpd", "10.81.12").text("ea_jed", "KGM"));
        add(kEdokum, Rec("edokum").text("ed_tip", "U").text("ed_br", "     12").text("ed_vrijeme", "08:30:00")
                         .text("ed_oib", "94577403194").text("ed_broj", "R-1/2026"));
        add(kEtarifa, Rec("etarifa").text("et_tbr", "2.00").text("et_kat", "E")
                          .text("et_razlog", "Oslobo|eno po ~l. 39"));
        add(kBankizv, Rec("bankizv").text("b_ref", "ZABA-20240306-000101").text("b_ntip", "N")
                          .text("b_nalog", "0000003").text("b_date", "060324"));
        add(kEuro, Rec("euro").text("e_year", "2022").text("e_date", "020127").text("e_rate", "7.53450"));
        // Closed and released, because the export refuses a directory whose files are open.
        ASSERT_EQ(isam->isam_close_all(), 0);
        isam.reset();
    }

    // Plain files directly in the directory: the csv folder is not among them, but a log left
    // behind would be, and would make two maps differ.
    std::map<std::string, std::string> data_files() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.is_regular_file()) files[e.path().filename()] = dir.read(e.path().filename());
        return files;
    }
};

// Read from the source tree. A missing file gives an empty string, so it shows as a failed
// comparison and not as an error of its own.
std::string golden(const std::string& name) {
    std::ifstream in(std::string(KNJIGA_SOURCE_DIR) + "/tests/export/golden/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(ExportTest, EveryFileAsItsExpectedCsv) {
    fixture();
    std::ostringstream log;
    ASSERT_EQ(export_data(dir.path(), dir / "csv", log), 0) << log.str();
    for (const FileDef& d : defs) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(dir.read("csv/" + d.name + ".csv"), golden(d.name + ".csv"));
    }
    // Two records were added to ftrans and one deleted, so one is counted, and the word is in the
    // singular.
    EXPECT_NE(log.str().find("ftrans.csv: 1 record\n"), std::string::npos) << log.str();
}

TEST_F(ExportTest, RefusesADirectoryTheProgramHasOpen) {
    fixture();
    open_all();  // as the program does: every file locked for exclusive use
    std::ostringstream log;
    EXPECT_EQ(export_data(dir.path(), dir / "csv", log), 1);
    EXPECT_NE(log.str().find("in use by knjiga"), std::string::npos) << log.str();
    // The refusal must come before any output, so not even the folder exists.
    EXPECT_FALSE(dir.exists("csv"));
    ASSERT_EQ(isam->isam_close_all(), 0);
}

TEST_F(ExportTest, DataFilesAreLeftAsTheyWere) {
    fixture();
    const auto before = data_files();
    std::ostringstream log;
    ASSERT_EQ(export_data(dir.path(), dir / "csv", log), 0) << log.str();
    // The maps compare names as well as bytes: a file changed, added or removed would show.
    EXPECT_EQ(data_files(), before);
    // And the program opens them afterwards as usual.
    open_all();
    ASSERT_EQ(isam->isam_close_all(), 0);
}

TEST_F(ExportTest, FileLeftOpenIsExportedWithANote) {
    fixture();
    std::string sklad = dir.read("sklad.dat");
    // Changes one byte of the header and leaves the records as they are, which is why the expected
    // CSV is still the ordinary one.
    sklad[16] = '\xff';  // the update flag of a run that did not end
    {
        // The block ends here so that the stream is closed, and the bytes are on their way to the
        // file, before the export opens it.
        std::ofstream out(dir / "sklad.dat", std::ios::binary | std::ios::trunc);
        out << sklad;
    }
    std::ostringstream log;
    // A file left open is worth a note but no failure: the return is still 0.
    ASSERT_EQ(export_data(dir.path(), dir / "csv", log), 0) << log.str();
    EXPECT_NE(log.str().find("sklad.dat: not closed properly"), std::string::npos) << log.str();
    EXPECT_EQ(dir.read("csv/sklad.csv"), golden("sklad.csv"));
    EXPECT_EQ(dir.read("sklad.dat"), sklad) << "left for the program to repair";
}

TEST_F(ExportTest, ForeignFileIsRefusedAndTheRestWritten) {
    fixture();
    {
        std::ofstream out(dir / "nalog.dat", std::ios::binary | std::ios::trunc);
        out << std::string(200, 'x');
    }
    std::ostringstream log;
    // The result is 1 although the other files were written, so a caller cannot take a partial
    // export for a complete one.
    EXPECT_EQ(export_data(dir.path(), dir / "csv", log), 1);
    EXPECT_NE(log.str().find("nalog.dat: not a data file of this program"), std::string::npos) << log.str();
    EXPECT_FALSE(dir.exists("csv/nalog.csv"));
    EXPECT_EQ(dir.read("csv/ftrans.csv"), golden("ftrans.csv"));
}

TEST_F(ExportTest, SavesTheLogStillHoldsAreWrittenIntoTheFilesFirst) {
    fixture();
    // A program that saved and was killed before it wrote its files.
    const pid_t child = ::fork();
    // Parent and child both go on from here; without this check a failed fork would reach waitpid
    // with -1.
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which runs no destructors: the store is not closed, the
    // temporary directory is not removed under the parent, and the test framework does not report
    // twice. The exit codes 2, 3 and 4 name the step that failed.
    if (child == 0) {
        open_all();
        if (isam->isam_begin() != 0) _exit(2);
        if (isam->isam_add(defs[kSklad].file_no, Rec("sklad").text("s_artikl", "NOVI ARTIKL")) != 0) _exit(3);
        _exit(isam->isam_commit() == 0 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    bool pending = false;
    // Makes sure the test is set up as meant: the commit is in the log but not yet in the data
    // files. Otherwise the export would have nothing to play back.
    ASSERT_EQ(Isam::isam_pending_recovery(dir.path(), &pending), 0);
    ASSERT_TRUE(pending);
    std::ostringstream log;
    ASSERT_EQ(export_data(dir.path(), dir / "csv", log), 0) << log.str();
    EXPECT_NE(dir.read("csv/sklad.csv").find("NOVI ARTIKL"), std::string::npos) << "the state the program would show";
    // Once played back the log must be gone, or the same save would be waiting again at the next
    // start.
    EXPECT_FALSE(dir.exists(kLogName));
}

// A save killed in the middle of its commit, half way through its record
// in the log: the files were never touched, the save is dropped, and the
// export writes what the program shows: the files as before it.
TEST_F(ExportTest, SaveCutOffInTheMiddleIsNeverExported) {
    fixture();
    const auto before = data_files();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        test::DyingDisk layer(1);  // the log's header is written, its record half
        // A store of the child's own, because the layer has to be set before isam_init and the
        // opening of the files; open_all() has no place for it.
        Isam isam(dir.path());
        isam.isam_set_file_layer(&layer);
        if (isam.isam_init(6, kIsamFileNumbers, 16) != 0) _exit(2);
        for (FileDef& d : defs)
            if (isam.isam_open_files(d) != 0) _exit(2);
        if (isam.isam_begin() != 0) _exit(2);
        // Sixty lines that differ in their number, all in one transaction.
        for (int l = 1; l <= 60; ++l) {
            const Rec line = Rec("trans").text("t_artikl", "[E]ER KRISTAL").text("t_tip", "U").text("t_br", "     13")
                                 .text("t_date", "020100").number("t_kol", 1).byte("t_rbr", l);
            if (isam.isam_add(defs[kTrans].file_no, line) != 0) _exit(3);
        }
        std::vector<unsigned char> card(defs[kSklad].reclen);
        // Makes the first stock card the current record, which is the one isam_rewrite below
        // replaces. The save thus changes an old record as well as adding new ones.
        if (isam.isam_first(defs[kSklad].file_no, card) != 0) _exit(3);
        card[0] = 'Z';
        if (isam.isam_rewrite(defs[kSklad].file_no, card) != 0) _exit(3);
        isam.isam_commit();
        // Reached only if the commit came back, that is, if the disk did not die. The parent waits
        // for kKilled, so 4 fails the test.
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == test::DyingDisk::kKilled) << status;
    auto files = data_files();
    ASSERT_TRUE(files.count(kLogName)) << "the torn record is in the log";
    // The log is the one new file; without it the map must equal the one taken before.
    files.erase(kLogName);
    ASSERT_EQ(files, before) << "the data files were never touched";

    std::ostringstream log;
    ASSERT_EQ(export_data(dir.path(), dir / "csv", log), 0) << log.str();
    // The golden files know nothing of document 13 or of the changed card, so a part of the save
    // in any file would show here.
    for (const FileDef& d : defs) EXPECT_EQ(dir.read("csv/" + d.name + ".csv"), golden(d.name + ".csv")) << d.name;
    EXPECT_FALSE(dir.exists(kLogName));
}

TEST_F(ExportTest, RefusesALogItCannotPlayBack) {
    fixture();
    // Any entry under the log's name that cannot be read as a log will do; a directory gives the
    // same result for every user.
    std::filesystem::create_directory(dir / kLogName);  // no plain file: refused, left alone
    std::ostringstream log;
    EXPECT_EQ(export_data(dir.path(), dir / "csv", log), 1);
    EXPECT_NE(log.str().find("start knjiga there once"), std::string::npos) << log.str();
    EXPECT_FALSE(dir.exists("csv"));
    // The export may not clear away what it could not read.
    EXPECT_TRUE(std::filesystem::is_directory(dir / kLogName));
}

// A log's name that is a link is never read through: the export refuses
// the directory, as the program does.
TEST_F(ExportTest, LogThatIsALinkIsRefused) {
    fixture();
    // A second temporary directory, so the link points outside the data and its target can be
    // checked on its own.
    TempDir elsewhere;
    elsewhere.write("file", "not a log");
    std::filesystem::create_symlink(elsewhere.file("file"), dir.file(kLogName));
    std::ostringstream log;
    EXPECT_EQ(export_data(dir.path(), dir / "csv", log), 1);
    EXPECT_NE(log.str().find("knjiga.wal (code 16: not a plain file); start knjiga there once"), std::string::npos)
        << log.str();
    EXPECT_FALSE(dir.exists("csv"));
    // Neither the target nor the link may change: emptying or removing the log through the link
    // would destroy a file elsewhere.
    EXPECT_EQ(elsewhere.read("file"), "not a log");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(kLogName)));
}

// No fixture() here: the directory holds nothing, and that is reported instead of giving an export
// without files.
TEST_F(ExportTest, EmptyDirectoryIsAnError) {
    std::ostringstream log;
    EXPECT_EQ(export_data(dir.path(), dir / "csv", log), 1);
    EXPECT_NE(log.str().find("no data files"), std::string::npos);
}

TEST(IsoDate, TwoDigitYearWindow) {
    // Years 80 to 99 belong to 19yy and 00 to 79 to 20yy, so 010180 is 1980 and 311279 is 2079.
    // The 29th of February is taken in 1980 and refused in 1981; day 0, month 13, a letter, five
    // digits and empty text are no dates.
    const struct {
        const char* ddmmyy;
        const char* iso;  // nullptr: not a date
    } cases[] = {
        {"311299", "1999-12-31"}, {"010180", "1980-01-01"}, {"010100", "2000-01-01"}, {"311279", "2079-12-31"},
        {"290200", "2000-02-29"}, {"290280", "1980-02-29"}, {"290281", nullptr},      {"310400", nullptr},
        {"000100", nullptr},      {"011300", nullptr},      {"31129", nullptr},       {"3112a9", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(iso_date(c.ddmmyy, out), c.iso != nullptr) << c.ddmmyy;
        // What out holds after a refusal is left open, so it is compared only for real dates.
        if (c.iso) {
            EXPECT_EQ(out, c.iso) << c.ddmmyy;
        }
    }
}

TEST(CsvText, QuotesLettersAndControlBytes) {
    // A comma or a quotation mark puts the field in quotes. The line feed becomes the sign that
    // code page 437 shows for byte 10, so a record stays on one line. Blanks at either end are
    // kept, without quotes.
    const struct {
        const char* stored;
        const char* csv;
    } cases[] = {
        {"a,b", "\"a,b\""},
        {"rekao \"da\"", "\"rekao \"\"da\"\"\""},
        {"red\nred", "red◙red"},
        {"\xb3 ~a|ak", "│ čađak"},
        {"  uvuceno  ", "  uvuceno  "},
        {"", ""},
    };
    for (const auto& c : cases) {
        Rec r("nalog");
        // "x1" is no date and comes out as it was stored, which keeps the start of the expected
        // line the same for every case.
        r.text("n_tip", "A").text("n_nalog", "1").text("n_date", "x1").text("n_napomena", c.stored);
        std::string line;
        csv_record(*find_record("nalog"), r.data(), line);
        EXPECT_EQ(line, std::string("A,1,x1,") + c.csv + "\n") << c.stored;
    }
}

TEST(CsvNumbers, DecimalPointUnderACommaLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once: the text setlocale returns may be overwritten by the next call.
    const std::string saved = old ? old : "C";
    bool comma = false;
    // Takes the first of these locales that the machine has; each writes a decimal comma.
    for (const char* name : {"hr_HR.UTF-8", "hr_HR.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name) != nullptr) {
            comma = true;
            break;
        }
    Rec r("fsklad");
    // A fraction, a value with no exact binary form and a large round one: 0.1 must not grow a
    // tail of digits, nor 1e8 turn into an exponent.
    r.text("s_konto", "1").number("s_dug", -1234.5).number("s_pot", 0.1).number("s_dug_plan", 1e8);
    std::string line;
    csv_record(*find_record("fsklad"), r.data(), line);
    // Put back before the check, so the tests after this one do not run under a decimal comma.
    std::setlocale(LC_ALL, saved.c_str());
    // Unset text fields are empty and unset numbers are written as 0.
    EXPECT_EQ(line, "1,,,,-1234.5,0.1,100000000,0,0,0\n");
    // Without a comma locale on the machine the line is checked under the
    // locale the tests run in.
    RecordProperty("comma_locale", comma ? "yes" : "none installed");
}

}  // namespace
}  // namespace knjiga
