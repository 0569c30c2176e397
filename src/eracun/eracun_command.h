#pragma once
// knjiga eracun: e-invoices from the command line, without the screen, in
// the data directory (the working directory, as for the program).
//
//   knjiga eracun [--od DDMMYY] [--do DDMMYY] [TYPE NUMBER ...]
//       writes the named documents, or every outgoing document (output
//       types) dated inside the bounds, into eracun/izlaz/; for each one
//       the file written, or what is missing (nothing written for it)
//   knjiga eracun --ulaz [FILE ...]
//       reads the received e-invoices (the files named, or every .xml file
//       of eracun/ulaz/) into new incoming documents, each in one
//       transaction, and moves each file read to eracun/procitano/; a file
//       that cannot be read stays where it is, with the reason
//
// The data files are held for exclusive use while it runs: a directory the
// program has open is refused. Exit status 0 when every document was
// written (every file read), 1 otherwise.
#include <iosfwd>
#include <string>
#include <vector>

namespace knjiga {

int eracun_command(const std::string& data_dir, const std::vector<std::string>& args, std::ostream& out);
// The command line after "eracun".
int eracun_main(int argc, char** argv);

}  // namespace knjiga
