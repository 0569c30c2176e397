// The rate-table window kamtbl: what it shows, what End and Esc keep, the
// type letter a dated row gets, rates kept with all their decimals, and the
// table behind the settings in CONFIG.ZUR.
#include <cstring>

#include "interest_fixture.h"
#include "screen/keys.h"

namespace knjiga::test {
namespace {

using RateTableFormTest = InterestFixture;

TEST_F(RateTableFormTest, ShowsTheTableOfTheFileInItsTwentyFourRows) {
    std::vector<Rate> rates = {{"010197", 24}, {"150397", 2.5, "M"}};
    rates.resize(24, Rate{"", 0});
    rates[23] = {"010126", 12};
    write_config_file(table_of(rates));
    term.type("<Esc>");
    area->rate_table_form().set_kamtbl();
    EXPECT_TRUE(term.ever_showed("Razdoblja kt.stopa"));
    const std::string first = term.seen.front();
    EXPECT_NE(first.find("010197    24.00  G"), std::string::npos) << first;
    EXPECT_NE(first.find("150397     2.50  M"), std::string::npos) << first;
    // The window is closed again; the table in memory is the file's.
    EXPECT_EQ(screen.form_depth(), 0);
    EXPECT_EQ(rate_entry(config.rate_table, 23).kt_date, "010126");
    EXPECT_EQ(rate_entry(config.rate_table, 1).kt_stopa, 2.5);
}

TEST_F(RateTableFormTest, EndSavesTheRowsBehindTheSettingsAndADatedRowWithoutTypeGetsG) {
    term.type("010197<Enter>24<Enter>M<Enter>150397<Enter>30.5<Enter><Enter><End>");
    area->rate_table_form().set_kamtbl();
    EXPECT_EQ(dir.size("CONFIG.ZUR"), 533);
    const RateTableBytes t = table_in_file();
    EXPECT_EQ(t, config.rate_table);
    EXPECT_EQ(rate_entry(t, 0).kt_date, "010197");
    EXPECT_EQ(rate_entry(t, 0).kt_yearly, "M");
    EXPECT_EQ(rate_entry(t, 0).kt_stopa, 24.0);
    EXPECT_EQ(rate_entry(t, 1).kt_date, "150397");
    EXPECT_EQ(rate_entry(t, 1).kt_yearly, "G");
    EXPECT_EQ(rate_entry(t, 1).kt_stopa, 30.5);
    for (std::size_t i = 2 * Config::kRateEntrySize; i < t.size(); ++i) ASSERT_EQ(t[i], 0) << i;
    // The settings before the table are left as they were (none).
    const std::string bytes = dir.read("CONFIG.ZUR");
    EXPECT_EQ(bytes.substr(0, Config::kRecordSize), std::string(Config::kRecordSize, '\0'));
}

TEST_F(RateTableFormTest, EscLeavesFileAndMemoryAsTheFileHadThem) {
    write_config_file(table_of({{"010197", 24}}));
    config.rate_table = table_of({{"010199", 99}});  // changed since the start
    term.type("<C-End>020297<Esc>");
    area->rate_table_form().set_kamtbl();
    EXPECT_EQ(table_in_file(), table_of({{"010197", 24}}));
    EXPECT_EQ(config.rate_table, table_of({{"010197", 24}}));
}

TEST_F(RateTableFormTest, AnUntouchedRateKeepsTheDecimalsTheWindowDoesNotShow) {
    write_config_file(table_of({{"010197", 12.345}, {"010797", 7.125}}));
    // Row 1 is left alone; row 2's rate is typed anew.
    term.type("<Enter><Enter><Enter><Enter>8.25<End>");
    area->rate_table_form().set_kamtbl();
    EXPECT_EQ(rate_entry(table_in_file(), 0).kt_stopa, 12.345);
    EXPECT_EQ(rate_entry(table_in_file(), 1).kt_stopa, 8.25);
}

TEST_F(RateTableFormTest, ARowWhoseDateIsEmptiedBecomesAFreeEntry) {
    write_config_file(table_of({{"010197", 24}, {"150397", 30, "M"}}));
    term.type("<Enter><Enter><Enter><C-End><End>");
    area->rate_table_form().set_kamtbl();
    const RateTableBytes t = table_in_file();
    EXPECT_EQ(rate_entry(t, 0).kt_date, "010197");
    for (std::size_t i = Config::kRateEntrySize; i < 2 * Config::kRateEntrySize; ++i) EXPECT_EQ(t[i], 0) << i;
}

TEST_F(RateTableFormTest, AFunctionKeyDoesNotEndTheInput) {
    term.type("010197<F3><Enter>24<End>");
    area->rate_table_form().set_kamtbl();
    EXPECT_EQ(rate_entry(table_in_file(), 0).kt_stopa, 24.0);
    EXPECT_EQ(term.mem.keys_left(), 0u);
}

}  // namespace
}  // namespace knjiga::test
