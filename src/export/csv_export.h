#pragma once
// knjiga export: every data file of the data directory written as a CSV
// file, for spreadsheets and other programs. Reading only: the data files
// are opened read-only and never changed; while the export reads them it
// holds a shared lock on each, so the program cannot start on them, and it
// refuses a directory the program has open (the program locks its files
// for exclusive use). Saves the store's log still holds (the program ended
// by a crash before it wrote its files) are first written into the files,
// under the program's locks, as its next start would; a log that cannot be
// played back is refused, and the message says to start the program once.
// So the export never shows a state that lags behind the program's.
//
//   knjiga export [DIR]    in the data directory (the working directory,
//                          as for the program): DIR/<file>.csv for each of
//                          the eleven data files; DIR defaults to "csv" and
//                          is made when it is missing. Exit status 0, or 1
//                          after a message on standard error. With the
//                          books on a server (BAZA.CFG or KNJIGA_DB, see
//                          store/pg_store.h) they are written out as data
//                          files into a temporary directory first.
//
// CSV: fields separated by commas, lines ended by a line feed, a text in
// double quotes (and its quotes doubled) when it holds a comma or a quote. The first line names the fields as the record layouts do
// (store/records.h); array fields get one column per occurrence (k_tel_1,
// k_tel_2). One line per record in the order of the data file; deleted
// records are left out, and so are the areas no operation reads.
//   texts    UTF-8: code page 437 above 0x7F, the Croatian letters of the
//            7-bit Yugoslav variant (text/croatian.h, "|" included as đ),
//            control bytes as the PC's symbols (no stored byte breaks a line)
//   dates    YYYY-MM-DD; two-digit years 80-99 are 1980-1999, 00-79 are
//            2000-2079; an empty date stays empty and a text that is not a
//            date is written as it is
//   numbers  decimal point whatever the locale, the shortest digits that
//            read back as the stored double; NaN and infinities empty
//   bytes    and other small integers in decimal
#include <cstdio>
#include <iosfwd>
#include <string>
#include <string_view>

#include "store/records.h"

namespace knjiga {

// Appends one record as a CSV line (with its line feed).
void csv_record(const RecordDesc& desc, const unsigned char* record, std::string& out);
// The header line of a record's CSV file (with its line feed).
std::string csv_header(const RecordDesc& desc);
// A "ddmmyy" date as YYYY-MM-DD; false when it is not a date.
bool iso_date(std::string_view ddmmyy, std::string& out);

// Writes every data file of data_dir into out_dir. Messages (what was
// written, what was refused) go to log. Returns the exit status.
int export_data(const std::string& data_dir, const std::string& out_dir, std::ostream& log);

// The command line after "export": [DIR]. Returns the exit status.
int export_main(int argc, char** argv);

}  // namespace knjiga
