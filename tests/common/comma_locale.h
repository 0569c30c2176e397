#pragma once
// A comma-decimal locale for the tests of number texts: our users run
// hr_HR.UTF-8. ./test generates it (localedef) and runs these tests under
// it; where it is missing they are skipped.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace knjiga::testing {

class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        const char* now = std::setlocale(LC_ALL, nullptr);
        saved_ = now ? now : "C";
        for (const char* name : {"", "hr_HR.UTF-8", "hr_HR.utf8", "de_DE.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') return;
        }
        std::setlocale(LC_ALL, saved_.c_str());
        GTEST_SKIP() << "no comma-decimal locale installed (./test generates hr_HR.UTF-8)";
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

}  // namespace knjiga::testing

namespace knjiga::testing {

// Included by the number tests: their whole executable writes numbers as
// the environment's locale says (LC_NUMERIC from LANG / LC_ALL), so ./test
// runs them once more under hr_HR.UTF-8.
inline const bool kNumbersFromEnvironment = std::setlocale(LC_NUMERIC, "") != nullptr;

}  // namespace knjiga::testing
