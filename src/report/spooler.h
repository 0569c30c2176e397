#pragma once
// Hands a finished printer report to the system's print spooler: the
// program `lp` (found on PATH) runs with fixed arguments: "-o raw" for the
// report's bytes, so they reach the printer unchanged, or none for a PDF,
// which the spooler converts for the printer; "-d NAME" before them when a
// printer is named. Its standard input is the report file, its output is
// discarded. No shell is involved: the name is one argument as it is.
#include <string>
#include <vector>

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

// Prints the file at path. Waits for lp to finish. printer: the lp
// destination, empty for lp's default.
SpoolResult spool_raw(const std::string& path, const std::string& printer = {});
SpoolResult spool_pdf(const std::string& path, const std::string& printer = {});

}  // namespace knjiga
