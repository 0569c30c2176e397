#include "screen/status_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace knjiga {
namespace {

std::string show(const std::vector<StatusRun>& runs) {
    std::string s;
    for (const StatusRun& r : runs) s += "[" + std::to_string(r.attr) + "|" + r.text + "]";
    return s;
}

TEST(StatusText, SplitsIntoAttributeRuns) {
    struct Case {
        const char* in;
        const char* runs;
    };
    const Case cases[] = {
        {"", ""},
        {"Sifra partnera", "[-1|Sifra partnera]"},
        {"Tip racuna: %A080STUVZ%A007 - Ulazni, %A080IJKLM%A007 - Izlazni.",
         "[-1|Tip racuna: ][128|STUVZ][7| - Ulazni, ][128|IJKLM][7| - Izlazni.]"},
        // Up to four hex digits, read greedily.
        {"%A0080A%A7 - analiticki, %A80S%A7 - sinteticki",
         "[128|A][7| - analiticki, ][128|S][7| - sinteticki]"},
        {"%A80;A", "[128|A]"},
        {"%A1234567", "[4660|567]"},
        {"%Affff;x", "[65535|x]"},
        {"100%% gotovo", "[-1|100% gotovo]"},
        {"%%A080", "[-1|%A080]"},
        // A percent sign before anything else, and %A without a digit, stay.
        {"5% rabata", "[-1|5% rabata]"},
        {"%Ax", "[-1|%Ax]"},
        {"kraj %", "[-1|kraj %]"},
        {"kraj %A", "[-1|kraj %A]"},
        // Empty runs are left out; runs of one attribute join.
        {"%A7%A8x", "[8|x]"},
        {"a%A7;x%A7;c", "[-1|a][7|xc]"},
        {"a%A7b", "[-1|a]"},  // "7b" is one code
        {"%A7bcg", "[1980|g]"},
        {"x%A070", "[-1|x]"},
    };
    for (const Case& c : cases) EXPECT_EQ(show(split_status_text(c.in)), c.runs) << c.in;
}

TEST(StatusText, PlainText) {
    EXPECT_EQ(status_plain_text("Tip: %A080STUVZ%A007 - Ulazni %% x"), "Tip: STUVZ - Ulazni % x");
}

}  // namespace
}  // namespace knjiga
