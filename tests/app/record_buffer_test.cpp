// A record buffer by field name: a name the record lacks is the calling
// code's mistake and fails loudly in test builds.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/record_buffer.h"
#include "store/records.h"

namespace knjiga {
namespace {

TEST(RecordBufferTest, AFieldNameTheRecordLacksThrowsNamingBoth) {
    RecordBuffer card(find_record("kupdob"));
    card.set_text("k_kupdob", "ALFA");
    EXPECT_EQ(card.text("k_kupdob"), "ALFA");
    try {
        card.set_text("k_kupdbo", "BETA");  // mistyped
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("kupdob"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("k_kupdbo"), std::string::npos) << e.what();
    }
    EXPECT_THROW(card.text("k_kupdbo"), std::logic_error);
    EXPECT_THROW(card.number("nema"), std::logic_error);
    EXPECT_THROW(card.set_integer("nema", 1), std::logic_error);
    EXPECT_THROW(field_span(card, "nema"), std::logic_error);
    EXPECT_EQ(card.text("k_kupdob"), "ALFA");  // nothing written
}

}  // namespace
}  // namespace knjiga
