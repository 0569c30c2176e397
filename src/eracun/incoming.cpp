#include "eracun/incoming.h"

namespace knjiga {

Incoming::Incoming(Isam& isam, const std::vector<FileDef>& defs, std::string directory)
    : isam_(isam), defs_(defs), directory_(std::move(directory)), data_(isam, defs) {}

std::vector<std::string> Incoming::waiting_files() { return {}; }

bool Incoming::import_file(const std::string&, IncomingResult* out) {
    out->message = "not built yet";
    return false;
}

}  // namespace knjiga
