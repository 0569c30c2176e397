// The address book lists on the report window aizvjest: golden files of the
// three lists from a small fixture, the From/To filters, the abort key and
// the empty and unwritable cases.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "address_fixture.h"

namespace knjiga::test {
namespace {

// Cards picked for their edge cases: names and a town in lower case, SPLITSKA VRATA beginning like
// SPLIT, a card without first name or telephone. Card 000005 has a name of 31 characters for a
// field of 30 and a telephone of 26 for one of 24. A changed card alters the golden files and the
// row counts below.
const std::vector<Card> kFixture = {
    {"000001", "ALFA d.o.o.", "Ilica 1", "ZAGREB", "Ivo", "Ivic", "01 4811 111", "01 4811 112",
     "2360000-1101234567"},
    {"000002", "beta trgovina", "Riva 2", "SPLIT", "Ana", "Anic", "021 222 333", "", "2330000-1100000002"},
    {"000003", "CAKOVEC PROMET", "Glavna 3", "CAKOVEC", "Marko", "Maric", "040 311 000", "040 311 001",
     "2340000-3"},
    {"000004", "Cvijet", "Marmontova 4", "SPLIT", "Iva", "Babic", "021 444", "", ""},
    {"000005", "DELTA INZENJERING GRADITELJSTVO", "Korzo 5", "RIJEKA", "Pero", "Peric",
     "051 555 555 555 555 555 55", "051 556", "2400000-5"},
    {"000006", "Splitska radiona", "Put Brodarice 6", "split", "Luka", "Lukic", "021 666", "021 667",
     "2330000-6"},
    {"000007", "ZETA SERVIS", "Vukovarska 7", "SPLITSKA VRATA", "", "Zekic", "", "", ""},
};

class ListsTest : public AddressFixture {
protected:
    // The base set-up comes first because seed needs the data files. The window is opened last and
    // stays open, as filters() writes into its fields.
    void SetUp() override {
        AddressFixture::SetUp();
        config.set_c_naziv("KNJIGOVODSTVO TEST d.o.o.");
        seed(kFixture);
        ASSERT_EQ(screen.sm_window_open("aizvjest", 6, 10), 0);
    }
    // Puts the values straight into the fields, so keys queued with term.type are left for the
    // list itself. An empty from or to means no limit on that side.
    void filters(const std::string& from, const std::string& to, const std::string& date,
                 const std::string& file) {
        screen.sm_field_put("s_artiklod", from);
        screen.sm_field_put("s_artikldo", to);
        screen.sm_field_put("p_sys_date", date);
        screen.sm_field_put("file_name", file);
    }
    // Reads in binary so that line ends and control codes arrive unchanged. A file that cannot be
    // opened yields an empty string, which the caller reports as missing.
    static std::string golden(const std::string& name) {
        std::ifstream f(std::string(KNJIGA_SOURCE_DIR) + "/tests/address/golden/" + name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The rows of a list: lines that begin with the frame bar and are not
    // the column heading.
    static std::vector<std::string> rows(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        std::string line;
        int bars = 0;
        while (std::getline(in, line)) {
            // 179 is the vertical bar of code page 437. Without the cast a signed char would give
            // -77 and no line would match. Lists printed with plain frames start with '|' and
            // yield no rows here.
            if (line.empty() || static_cast<unsigned char>(line[0]) != 179) continue;
            // Only the first bar line is dropped, so this suits lists with a single column
            // heading; a repeated one would count as a row.
            if (bars++ == 0) continue;  // the column heading
            out.push_back(line);
        }
        return out;
    }
};

// file serves twice, as the output name in the temporary directory and as the name of the golden
// file.
struct GoldenCase {
    const char* list;
    const char* from;
    const char* file;
};

class ListGoldenTest : public ListsTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(ListGoldenTest, MatchesTheGoldenFileByteForByte) {
    const GoldenCase& c = GetParam();
    // A fixed date keeps the output the same from run to run.
    filters(c.from, "", "221226", c.file);
    // As a std::string the name is compared by content; two const char pointers would compare
    // addresses.
    const std::string list = c.list;
    if (list == "naziv") area->lists().k_abcnaziv();
    if (list == "prezime") area->lists().k_abcprezime();
    if (list == "grad") area->lists().k_abcgrad();
    const std::string out = dir.read(c.file);
    // With the variable set, this run's output replaces the golden file before it is read back, so
    // the comparison passes by itself and the changed file has to be checked by eye. The temporary
    // stream closes at the end of its statement, before golden() reads.
    if (std::getenv("KNJIGA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(std::string(KNJIGA_SOURCE_DIR) + "/tests/address/golden/" + c.file, std::ios::binary) << out;
    }
    const std::string want = golden(c.file);
    ASSERT_FALSE(want.empty()) << "golden file missing: " << c.file;
    EXPECT_EQ(out, want);
}

// The last argument names each case after its list, so a single one can be run by filter; test
// names allow no blanks.
INSTANTIATE_TEST_SUITE_P(Lists, ListGoldenTest,
                         ::testing::Values(GoldenCase{"naziv", "", "naziv.txt"},
                                           GoldenCase{"prezime", "", "prezime.txt"},
                                           GoldenCase{"grad", "SPLIT", "grad.txt"}),
                         [](const auto& info) { return std::string(info.param.list); });

TEST_F(ListsTest, NameListFromBToCIncludesCaAndLowerCaseButNotD) {
    // "C" is compared over one character: CAKOVEC and Cvijet both count as C and stay in, DELTA is
    // beyond and ends the list, ALFA lies before B.
    filters("B", "C", "", "bc.txt");
    area->lists().k_abcnaziv();
    const auto r = rows(dir.read("bc.txt"));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NE(r[0].find("beta trgovina"), std::string::npos);
    EXPECT_NE(r[1].find("CAKOVEC PROMET"), std::string::npos);
    EXPECT_NE(r[2].find("Cvijet"), std::string::npos);
    EXPECT_NE(dir.read("bc.txt").find("Ukupno izlistanih: 3\n"), std::string::npos);
}

TEST_F(ListsTest, SurnameListStopsAfterTo) {
    filters("", "L", "", "pl.txt");
    area->lists().k_abcprezime();
    const auto r = rows(dir.read("pl.txt"));
    // Anic, Babic, Ivic, Lukic; Maric is beyond L.
    ASSERT_EQ(r.size(), 4u);
    // Position 2 skips the bar and the blank after it. The blank at the end of "Anic Ana " shows
    // that the first name stops there.
    EXPECT_EQ(r[0].substr(2, 9), "Anic Ana ");
    EXPECT_EQ(r[3].substr(2, 10), "Lukic Luka");
}

TEST_F(ListsTest, CityListTakesOnlyCitiesBeginningWithFrom) {
    filters("RIJ", "", "", "rij.txt");
    area->lists().k_abcgrad();
    // The whole text is kept besides the rows, because the heading line shows the filter as typed,
    // RIJ and not RIJEKA, and rows() drops it.
    const std::string out = dir.read("rij.txt");
    const auto r = rows(out);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].find("DELTA INZENJERING GRADITELJS"), std::string::npos);
    EXPECT_NE(out.find("                              RIJ                 \n"), std::string::npos);
}

TEST_F(ListsTest, CityListWithoutFromTakesEveryCardInCityThenNameOrder) {
    filters("", "", "", "svi.txt");
    area->lists().k_abcgrad();
    const auto r = rows(dir.read("svi.txt"));
    ASSERT_EQ(r.size(), 7u);
    // CAKOVEC, RIJEKA, SPLIT (beta, Cvijet, Splitska), SPLITSKA VRATA, ZAGREB.
    const char* order[] = {"CAKOVEC PROMET", "DELTA", "beta", "Cvijet", "Splitska", "ZETA", "ALFA"};
    // In this list the name follows the bar directly, hence position 1. The order ignores case: by
    // byte value "Cvijet" would come before "beta".
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].substr(1, std::strlen(order[i])), order[i]) << i;
}

TEST_F(ListsTest, StarStopsTheListAtOnceWithoutItsTotal) {
    filters("", "", "", "stop.txt");
    // The key is queued before the list starts and is taken after the first row, which is why
    // exactly one row is expected.
    term.type("*");
    area->lists().k_abcnaziv();
    const std::string out = dir.read("stop.txt");
    EXPECT_EQ(rows(out).size(), 1u);
    EXPECT_EQ(out.find("Ukupno izlistanih"), std::string::npos);
}

TEST_F(ListsTest, NoCardAtOrAfterFromOpensAndClosesTheDestinationOnly) {
    // ZZZ sorts after ZETA SERVIS, the last name, so no card is read and just the closing form
    // feed reaches the file.
    filters("ZZZ", "", "", "none.txt");
    area->lists().k_abcnaziv();
    ASSERT_TRUE(dir.exists("none.txt"));
    EXPECT_EQ(dir.read("none.txt"), "\f");
}

TEST_F(ListsTest, AnEmptyFileGivesAnEmptyReport) {
    for (const RecordBuffer& r : cards()) {
        RecordBuffer v(find_record("kupdob"));
        v.copy_from(r);
        // isam_delete gets only the file number and removes the current record, so each card has
        // to be read first. cards() returned copies, which the deletions leave intact.
        ASSERT_EQ(book.read_by_code(v.text("k_kupdob_cd")), 0);
        ASSERT_EQ(isam.isam_delete(fkupdob().file_no), 0);
    }
    filters("", "", "", "prazno.txt");
    area->lists().k_abcgrad();
    EXPECT_EQ(dir.read("prazno.txt"), "\f");
}

TEST_F(ListsTest, AFileThatCannotBeMadeIsNamed) {
    // The directory nema does not exist, so the file cannot be created. The queued blank answers
    // the message.
    filters("", "", "", "nema/x.txt");
    term.type(" ");
    area->lists().k_abcnaziv();
    EXPECT_TRUE(term.ever_showed("Ne mogu otvoriti datoteku"));
}

TEST_F(ListsTest, PlainFramesAndEpsonCodesFollowTheSettings) {
    config.set_c_printer("E");
    config.set_c_chars("O");
    // The frame characters are switched by update_frame_ascii, so it has to run after this setting
    // and before the list.
    config.update_frame_ascii();
    filters("", "", "", "tisak.txt");
    area->lists().k_abcnaziv();
    // In the expected codes the literal is split before E, since E is a hex digit and would be
    // read as part of the escape.
    const std::string out = dir.read("tisak.txt");
    // Double strike and bold on before the firm heading.
    EXPECT_EQ(out.substr(0, 4), "\x1bG\x1b" "E");
    EXPECT_NE(out.find("|=============================================================================|\n"),
              std::string::npos);
    EXPECT_NE(out.find("| ALFA d.o.o.         | Ilica 1 ZAGREB"), std::string::npos);
}

TEST(ListCompare, ToIsComparedOverItsLengthWithoutRegardToCase) {
    struct Case {
        const char* field;
        const char* to;
        bool beyond;
    } cases[] = {
        {"CAKOVEC", "C", false}, {"cakovec", "C", false}, {"D", "C", true},     {"", "C", false},
        {"C", "CA", false},      {"CB", "CA", true},      {"ZAGREB", "", false}, {"zz", "ZZ", false},
    };
    // Only as many characters as To has are compared: CB against CA is beyond, C against CA is
    // not, and an empty To compares nothing and so sets no limit.
    for (const Case& c : cases) EXPECT_EQ(AddressLists::beyond(c.field, c.to), c.beyond) << c.field << " " << c.to;
}

}  // namespace
}  // namespace knjiga::test
