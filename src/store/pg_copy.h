#pragma once
// Copies between a data directory and a database server (knjiga baza
// uvoz / izvoz). Both take the connection string and the definitions of
// the files to copy and tell what went wrong in *message.
#include <string>
#include <vector>

#include "store/filedef.h"

namespace knjiga {

// Every data file of `defs` in `directory` into a database that holds no
// record yet: each file is first opened on the files (so a damaged file or
// one left open is refused before anything is copied), then its bytes go
// in with COPY, one file in one database transaction. 0 or the code.
int pg_import_directory(const std::string& conninfo, const std::string& directory,
                        std::vector<FileDef> defs, std::string* message);

// Every file of `defs` from the database into `directory` as data files,
// byte for byte what the file store holds after the same work, and their
// index files built from them. A directory that already holds one of the
// data files is refused (19). 0 or the code.
int pg_export_directory(const std::string& conninfo, const std::string& directory,
                        std::vector<FileDef> defs, std::string* message);

}  // namespace knjiga
