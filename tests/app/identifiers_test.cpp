// The check digits of the OIB, the old bank-code/account parts (ISO 7064
// MOD 11,10) and the IBAN (ISO 13616 mod 97): for each check a table of
// valid numbers, one-digit errors and transpositions of neighbours.
#include <gtest/gtest.h>

#include <string>

#include "app/identifiers.h"

namespace knjiga {
namespace {

// Every single-digit change and every swap of two different neighbouring
// digits of `valid`, at the positions [from, to).
std::vector<std::string> one_digit_errors(const std::string& valid, std::size_t from, std::size_t to) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < to; ++i) {
        if (valid[i] < '0' || valid[i] > '9') continue;
        for (char d = '0'; d <= '9'; ++d) {
            if (d == valid[i]) continue;
            std::string bad = valid;
            bad[i] = d;
            out.push_back(bad);
        }
    }
    return out;
}

std::vector<std::string> transpositions(const std::string& valid, std::size_t from, std::size_t to) {
    std::vector<std::string> out;
    for (std::size_t i = from; i + 1 < to; ++i) {
        if (valid[i] == valid[i + 1]) continue;
        std::string bad = valid;
        std::swap(bad[i], bad[i + 1]);
        out.push_back(bad);
    }
    return out;
}

// OIBs and bank codes / accounts whose last digit is their MOD 11,10 check
// digit (worked by hand for 2360000: product 10 -> digit 2: (2+10)%10=2,
// 2*2%11=4; 3: 7 -> 14%11=3; 6: 9 -> 18%11=7; 0: 7 -> 14%11=3; 0: 3 -> 6;
// 0: 6 -> 12%11=1; check 11-1=10 -> 0).
const char* const kValidMod11_10[] = {
    "2360000", "1001005", "2340009", "2484008", "2402006", "1863000160", "1101234565",
    "69829966208", "94538265214", "12345678903", "00000000001",
};

// The hybrid MOD 11,10 system finds every one-digit error but not every
// swap of neighbours (about one in fifty slips through): of the numbers
// above only this one, the last two digits of 00000000001 swapped.
const std::string kMissedSwap = "00000000010";

TEST(Mod11_10, ValidNumbersPassAndEveryOneDigitErrorAndTranspositionFails) {
    for (const std::string valid : kValidMod11_10) {
        SCOPED_TRACE(valid);
        EXPECT_TRUE(mod11_10_valid(valid));
        EXPECT_EQ(mod11_10_check_digit(valid.substr(0, valid.size() - 1)), valid.back());
        for (const std::string& bad : one_digit_errors(valid, 0, valid.size())) EXPECT_FALSE(mod11_10_valid(bad)) << bad;
        for (const std::string& bad : transpositions(valid, 0, valid.size()))
            EXPECT_EQ(mod11_10_valid(bad), bad == kMissedSwap) << bad;
    }
}

TEST(Mod11_10, RefusesWhatIsNotDigits) {
    for (const char* bad : {"", "0", "236000O", "236 0000", "-2360000", "2360000\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(mod11_10_valid(bad));
    }
    EXPECT_EQ(mod11_10_check_digit(""), std::nullopt);
    EXPECT_EQ(mod11_10_check_digit("12a"), std::nullopt);
    // The example account fails its own check digit.
    EXPECT_FALSE(mod11_10_valid("1101234567"));
}

TEST(Oib, ElevenDigitsWithTheirCheckDigit) {
    for (const std::string valid : {"69829966208", "94538265214", "12345678903", "00000000001"}) {
        SCOPED_TRACE(valid);
        EXPECT_TRUE(oib_valid(valid));
        for (const std::string& bad : one_digit_errors(valid, 0, 11)) EXPECT_FALSE(oib_valid(bad)) << bad;
        for (const std::string& bad : transpositions(valid, 0, 11)) EXPECT_EQ(oib_valid(bad), bad == kMissedSwap) << bad;
    }
    // Valid MOD 11,10 numbers of another length are not OIBs.
    for (const char* bad : {"2360000", "1863000160", "698299662080", "6982996620 8", ""}) EXPECT_FALSE(oib_valid(bad)) << bad;
}

const char* const kValidIbans[] = {
    "HR1210010051863000160",   "HR6023600001101234567", "HR1723600001101234565",
    "DE89370400440532013000",  "GB82WEST12345698765432", "HR6623300001100000002",
};

TEST(Iban, ValidNumbersPassAndEveryOneDigitErrorAndTranspositionFails) {
    for (const std::string valid : kValidIbans) {
        SCOPED_TRACE(valid);
        EXPECT_TRUE(iban_valid(valid));
        // Check digits and BBAN alike.
        for (const std::string& bad : one_digit_errors(valid, 2, valid.size())) EXPECT_FALSE(iban_valid(bad)) << bad;
        for (const std::string& bad : transpositions(valid, 2, valid.size())) EXPECT_FALSE(iban_valid(bad)) << bad;
    }
}

TEST(Iban, BlanksAndSmallLettersAreTakenAndTheShapeIsChecked) {
    EXPECT_TRUE(iban_valid("HR12 1001 0051 8630 0016 0"));
    EXPECT_TRUE(iban_valid("hr1210010051863000160"));
    EXPECT_EQ(iban_compact(" hr12 1001 0051 8630 0016 0 "), "HR1210010051863000160");
    for (const char* bad : {"", "HR12", "HR121001005186300016", "HR12100100518630001600", "HR12A0010051863000160",
                            "1210010051863000160HR", "HRX210010051863000160", "HR12-1001-0051-8630-0016-0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(iban_valid(bad));
    }
}

TEST(Iban, ShownInGroupsOfFourAndAsTypedWhenNotValid) {
    EXPECT_EQ(iban_grouped("HR1210010051863000160"), "HR12 1001 0051 8630 0016 0");
    EXPECT_EQ(iban_grouped("gb82west12345698765432"), "GB82 WEST 1234 5698 7654 32");
    EXPECT_EQ(iban_grouped("HR1310010051863000160"), "HR1310010051863000160");
    EXPECT_EQ(iban_grouped("2360000-1101234567"), "2360000-1101234567");
}

// mod 97 worked without the code under test: the BBAN, then "HR" as 1727
// and "00", as one number of 23 digits.
int independent_check(const std::string& bban) {
    unsigned __int128 n = 0;
    for (char c : bban + "172700") n = n * 10 + static_cast<unsigned>(c - '0');
    return 98 - static_cast<int>(n % 97);
}

TEST(Iban, FromTheOldBankCodeAndAccount) {
    // 23600001101234567172700 mod 97 = 38, so the check pair is 98 - 38 =
    // 60 (not the 17 of the example the request gave: that belongs to the
    // account ending in 5).
    EXPECT_EQ(independent_check("23600001101234567"), 60);
    EXPECT_EQ(iban_from_croatian_account("2360000", "1101234567"), "HR6023600001101234567");
    EXPECT_EQ(independent_check("23600001101234565"), 17);
    EXPECT_EQ(iban_from_croatian_account("2360000", "1101234565"), "HR1723600001101234565");
    EXPECT_EQ(iban_from_croatian_account("1001005", "1863000160"), "HR1210010051863000160");
    // A check pair below 10 keeps its leading zero.
    const auto low = iban_from_croatian_account("2484008", "1100000012");
    ASSERT_TRUE(low);
    EXPECT_EQ(low->substr(2, 2), std::to_string(independent_check("24840081100000012") + 100).substr(1));
    EXPECT_TRUE(iban_valid(*low));
    for (auto [bank, account] : {std::pair{"236000", "1101234567"}, {"2360000", "110123456"},
                                 {"236000a", "1101234567"}, {"2360000", "11012345678"}})
        EXPECT_EQ(iban_from_croatian_account(bank, account), std::nullopt) << bank << " " << account;
}

}  // namespace
}  // namespace knjiga
