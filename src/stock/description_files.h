#pragma once
// The example description files shipped with the program (src/stock/dsc):
// racun_I.dsc an outgoing invoice, racun_U.dsc an incoming invoice,
// racun_C.dsc a calculation. A data directory that holds no description
// file at all ("racun_*.dsc", any case) gets a copy of each; a file of
// that name that is there is never replaced or changed.
#include <string>
#include <vector>

namespace knjiga {

// The shipped files' names ("racun_I.dsc", ...).
std::vector<std::string> shipped_description_files();

// Writes the shipped files into `directory` when it holds no description
// file. Returns the number of files written.
int install_description_files(const std::string& directory);

}  // namespace knjiga
