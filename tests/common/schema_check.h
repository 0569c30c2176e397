#pragma once
// XML files of the tests validated from outside the program against the
// ISO 20022 schemas beside the project (../shared/iso20022), through
// xmllint (Debian libxml2-utils).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace knjiga::test {

// The schema of that name; the test fails (never skips) when it is not there.
inline std::string iso20022_schema(const std::string& name) {
    const std::string path = std::string(KNJIGA_SOURCE_DIR) + "/../shared/iso20022/" + name;
    EXPECT_TRUE(std::filesystem::exists(path)) << "missing schema " << path;
    return path;
}

// xmllint's verdict on the file against the schema: true when it
// validates; what xmllint said is left in file + ".lint".
inline bool validates(const std::string& file, const std::string& schema) {
    const std::string cmd = "xmllint --noout --nonet --schema '" + schema + "' '" + file + "' 2>'" + file + ".lint'";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace knjiga::test
