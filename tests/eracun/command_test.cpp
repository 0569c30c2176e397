// knjiga eracun from the command line: documents written, files read, a
// directory the program has open refused, bad arguments named.
#include <filesystem>
#include <sstream>

#include "eracun/eracun_command.h"
#include "eracun_fixture.h"

namespace knjiga::test {
namespace {

// The fixture leaves its own data files open after SetUp, so a test that expects the command to
// work must call isam_close_all first; only the refusal test leaves them open.
class CommandTest : public EracunFixture {
protected:
    void SetUp() override {
        EracunFixture::SetUp();
        firm();
        partner("000001", "KUPAC d.o.o.", oib_of("3456789012"));
        article("VIJAK M8", "V-8", "25.94.11");
        document("I", 1, "KUPAC d.o.o.", {{"VIJAK M8", 10, 2.5, 25, 1}}, "100326");
        // No card is made for NEPOZNAT, so I 2 is the document that cannot be written, while I 1
        // has all it needs.
        document("I", 2, "KUPAC d.o.o.", {{"NEPOZNAT", 1, 1, 25, 1}}, "200326");
    }
    int run(const std::vector<std::string>& args) {
        // Emptied before each call, so a check on the text sees the last run only.
        out.str("");
        return eracun_command(dir.path(), args, out);
    }
    std::ostringstream out;
};

TEST_F(CommandTest, ADirectoryTheProgramHasOpenIsRefused) {
    EXPECT_EQ(run({"I", "1"}), 1);
    EXPECT_NE(out.str().find("in use by knjiga"), std::string::npos) << out.str();
    // A refused run must leave nothing behind, even for a document that could be written.
    EXPECT_FALSE(std::filesystem::exists(dir / "eracun/izlaz/I-1.xml"));
}

TEST_F(CommandTest, NamedDocumentsAndDatesChooseWhatIsWritten) {
    isam.isam_close_all();
    EXPECT_EQ(run({"I", "1"}), 0) << out.str();
    EXPECT_NE(out.str().find("I 1: "), std::string::npos) << out.str();
    EXPECT_TRUE(std::filesystem::exists(dir / "eracun/izlaz/I-1.xml"));
    // Both in March: the second lacks its article's card and is not written.
    EXPECT_EQ(run({"--od", "010326", "--do", "310326"}), 1);
    EXPECT_NE(out.str().find("I 2: nije napisan, nedostaje:\n  - kartica artikla NEPOZNAT na skladistu"),
              std::string::npos) << out.str();
    EXPECT_FALSE(std::filesystem::exists(dir / "eracun/izlaz/I-2.xml"));
    // With no end date the range starts at 150326: I 1 of 100326 falls out, I 2 of 200326 stays in
    // and fails again, hence the 1.
    EXPECT_EQ(run({"--od", "150326"}), 1);
    EXPECT_EQ(out.str().find("I 1:"), std::string::npos) << out.str();
    EXPECT_EQ(run({"I", "9"}), 1);
    EXPECT_NE(out.str().find("I 9: nema takvog racuna"), std::string::npos) << out.str();
}

TEST_F(CommandTest, BadArgumentsAreNamedWithTheUsage) {
    isam.isam_close_all();
    // Six digits, but day 32 and month 13 make no date.
    EXPECT_EQ(run({"--od", "321326"}), 1);
    EXPECT_NE(out.str().find("--od needs a date DDMMYY"), std::string::npos);
    // A type without a number is not enough to choose a document.
    EXPECT_EQ(run({"I"}), 1);
    EXPECT_NE(out.str().find("usage: knjiga eracun"), std::string::npos);
    EXPECT_EQ(run({"--help"}), 0);
}

TEST_F(CommandTest, ReceivedFilesAreReadAndMoved) {
    isam.isam_close_all();
    const std::string shared = eracun_materials();
    ASSERT_FALSE(shared.empty()) << "../shared/eracun is missing";
    // The folder for received files is not made yet; having nothing to read counts as success.
    EXPECT_EQ(run({"--ulaz"}), 0);
    EXPECT_NE(out.str().find("Nema primljenih eRacuna"), std::string::npos);
    std::filesystem::create_directories(dir / "eracun/ulaz");
    std::filesystem::copy_file(shared + "/examples/eRacun_PDV13.xml", dir / "eracun/ulaz/r.xml");
    std::filesystem::copy_file(shared + "/examples/eRacun_PDV13.xml", dir / "eracun/ulaz/s.xml");
    EXPECT_EQ(run({"--ulaz"}), 1);  // the second is the same invoice again
    EXPECT_NE(out.str().find("r.xml: procitan kao U 1"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("s.xml: nije procitan"), std::string::npos) << out.str();
    EXPECT_TRUE(std::filesystem::exists(dir / "eracun/procitano/r.xml"));
    // The refused duplicate stays where it was; only a file that was read moves to procitano.
    EXPECT_TRUE(std::filesystem::exists(dir / "eracun/ulaz/s.xml"));
}

}  // namespace
}  // namespace knjiga::test
