#pragma once
// Printer control sequences by printer type, as bytes. The report engine
// (report/report.h) sends them through its prn_ functions; they are kept
// here as plain functions so each printer's table reads in one place.
//
//   primitive (value)       Epson            IBM          LaserJet
//   form_feed               12               12           12 (every type)
//   bold 1 / 0              ESC E / ESC F    as Epson     ESC (s3B / ESC (s0B
//   double_strike 1 / 0     ESC G / ESC H    as Epson     ESC (s5B / ESC (s0B
//   italic 1 / 0            ESC 4 / ESC 5    as Epson     -
//   script 1 / 2 / 0        ESC S 0 /        as Epson     ESC (s8.00V for 1, 2
//                           ESC S 1 / ESC T               ESC (s12.00V for 0
//   condensed 1 / 0         15 / 18          as Epson     ESC (s16.00H / ESC (s10.00H
//   double_width n          ESC W n          as Epson     -
//   elite 1 / 0             ESC M / ESC P    ESC : / 18   ESC (s2T / ESC (s3T
//   underline n             ESC - n          as Epson     -
//   master_select n         ESC ! n          as Epson     -
//   orientation n           -                -            ESC &l n O (n in digits)
//
// On/off values: nonzero is on. script: 1 superscript, 2 subscript, any
// other value normal. Printers of another type get nothing but form feeds.
#include <string>
#include <string_view>

namespace knjiga {

enum class PrinterType { Other, Epson, Ibm, LaserJet };

// The configuration letter c_printer: "E" Epson, "I" IBM, "L" LaserJet;
// anything else (also empty) is Other.
PrinterType printer_type(std::string_view c_printer);

namespace printer {

std::string form_feed(PrinterType type);
std::string bold(PrinterType type, int on);
std::string double_strike(PrinterType type, int on);
std::string italic(PrinterType type, int on);
std::string script(PrinterType type, int mode);
std::string condensed(PrinterType type, int on);
std::string double_width(PrinterType type, int n);
std::string elite(PrinterType type, int on);
std::string underline(PrinterType type, int n);
std::string master_select(PrinterType type, int n);
std::string orientation(PrinterType type, int n);

// What a LaserJet gets when a report starts: ESC "(" and the font (or
// "10U" when it is empty), then ESC "&k3G" (line termination). Other
// printers get nothing.
std::string start_of_report(PrinterType type, std::string_view c_font);

}  // namespace printer
}  // namespace knjiga
