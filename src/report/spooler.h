#pragma once
// Hands a finished printer report to the system's print spooler: the
// program `lp` (found on PATH) runs with the fixed arguments "-o raw", so
// the bytes reach the default printer unchanged; its standard input is the
// report file, its output is discarded. No shell is involved.
#include <string>

namespace knjiga {

enum class SpoolStatus {
    Printed,    // lp took the job (exit status 0)
    NoSpooler,  // lp could not be started (code: the system error number)
    Failed,     // lp ran and failed (code: its exit status, or 128 + signal)
};

struct SpoolResult {
    SpoolStatus status = SpoolStatus::Failed;
    int code = 0;
};

// Prints the file at path. Waits for lp to finish.
SpoolResult spool_raw(const std::string& path);

}  // namespace knjiga
