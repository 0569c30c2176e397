#pragma once
// What a form is: its size, display texts, fields and hooks. Forms are data:
// each one is a text file beside the code of its area (".frm"), drawn as the
// screen looks, compiled into the program and parsed at start-up
// (form_parser.h). The input engine (screen.h) runs them.
//
// FORM FILE FORMAT (UTF-8 in the source tree; the parser converts the text
// to code page 437 and refuses a character that code page 437 lacks)
//
//   form NAME LINES COLS          first line; NAME is the bare form name
//   help FILE                     optional: help file name
//   entry FUNC                    optional: screen function run on opening
//   exit FUNC                     optional: screen function run on closing
//   key LOGICAL CONTROL-STRING    optional, repeatable: "key PF5 ^menu_tgg",
//                                 "key SPF10 mmenu"; LOGICAL is a name of
//                                 keys.h (EXIT, XMIT, PF1..PF10, SPF1..SPF10,
//                                 HELP, ...); the control string is the rest
//                                 of the line or a quoted text, at most 20
//                                 characters
//   keyhelp LOGICAL TEXT          optional, repeatable: a line of the help
//                                 window (F1, the help key) saying what a
//                                 key does on this form - a key bound above
//                                 or one the program handles itself;
//                                 LOGICAL as for "key", TEXT the rest of
//                                 the line or a quoted text
//   attr LINE COL LEN ATTR        optional, repeatable: display attribute of
//                                 LEN cells of the drawing (ATTR: a display
//                                 role of video.h, "title", "label",
//                                 "frame", "field", "menu", "status", ...
//                                 (form_parser.h lists them), or an
//                                 attribute code in hex, "0x1e"); LINE and
//                                 COL count from 0
//   # TEXT                        a comment (outside the drawing only);
//                                 blank lines outside the drawing are ignored
//   screen                        the drawing follows, LINES lines exactly
//   |...                          each drawing line starts with "|"; the
//                                 rest is the line as it shows, COLS wide at
//                                 most (trailing blanks may be left out).
//                                 A run of "_" marks a field (its width is
//                                 the run length); fields are numbered in
//                                 reading order, and an array draws only its
//                                 first occurrence. "\_" is a literal "_".
//                                 Box-drawing characters are the frames of
//                                 code page 437. The other characters become
//                                 the display texts: runs of one attribute,
//                                 split at fields and at gaps of two or more
//                                 blanks; blanks count only where an "attr"
//                                 line covers them. Default attributes:
//                                 "frame" for box-drawing characters, "label"
//                                 for the rest.
//   fields                        the field table follows, one line per
//                                 field in the same reading order:
//   NAME PROP PROP ...            NAME or "-" for an unnamed field
//   end                           last line
//
// Field properties (a bare word is a flag; values with blanks are quoted
// "like this", with \" and \\ inside quotes):
//   occ=N          occurrences shown, one line apart (default 1)
//   maxocc=N       occurrences held by a scrolling array (default occ)
//   scroll=GROUP   arrays with the same GROUP scroll together
//   len=N          maximum length of a shifting field (default width)
//   edit=KIND      any | digits | yesno | alpha | numeric | alnum
//                  (field_format.h says what each takes)
//   set=CHARS      character set edit: one character from CHARS
//   right | left   right or left justified (default left)
//   required       empty fails validation
//   mustfill       every position must be filled
//   upper | lower  case conversion of typed letters
//   clear          typing at the start of the field clears it first (the
//                  input engine now does so for every field: the first
//                  character typed into a field just entered replaces it)
//   protect=LETTERS  any of E (no data entry), T (no tabbing into),
//                  C (no clearing), V (no validation); a bare "protect"
//                  sets all four
//   status="TEXT"  status line text (%Axxxx attribute codes, %%)
//   next=NAME      field the cursor goes to after this one
//   entry=FUNC     field function run when the cursor enters the field
//   exit=FUNC      field function run when the field is validated
//   date="PIC"     date picture: "ddmmyy" or "DOW Zd. MMM yyyy"
//   currency="FMT" seven-letter currency format, e.g. "n rn2yy"
//   calc="EXPR"    calculation run when this field is validated (calc.h),
//                  "f_ukupno = @sum t_vrijednost"; the target and every
//                  field it reads must be fields of the form
//   init="TEXT"    initial text
//   occinit="TEXT" repeatable, arrays only: initial text of the next
//                  occurrence (the first occinit is occurrence 1, ...); a
//                  menu column or its hidden control column lists its rows
//                  so, and a row given this way (even blank) can be chosen
//   menu           the field is a menu item (menu form or menu bar); its
//                  label is its initial text
//   ctrl="STRING"  control string of a menu item (at most 20 characters)
//   hidden         not shown (a field that only carries a value)
//
// A form with a field named sm_menu is a menu form: the cursor moves only
// between its menu items. Menu items on a data form make its menu bar.
//
// The parser also checks: names are unique; next= names a field of the
// form; occurrences fit in the form and do not cover another field or
// drawn text; arrays
// of one scroll group show and hold the same number of occurrences;
// len >= width; maxocc >= occ; a "ddmmyy" field holds at least 6
// characters.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/calc.h"
#include "screen/terminal.h"

namespace knjiga {

enum class CharEdit : std::uint8_t { Any, Digits, YesNo, Alpha, Numeric, AlNum, CharSet };
enum class Justify : std::uint8_t { Left, Right };
enum class CaseFold : std::uint8_t { None, Upper, Lower };

// Protection bits.
enum : std::uint8_t {
    kProtEntry = 1,     // no data entry
    kProtTab = 2,       // no tabbing into
    kProtClear = 4,     // no clearing
    kProtValidate = 8,  // no validation
};

struct FieldDef {
    std::string name;          // empty for an unnamed field
    int line = 0, col = 0;     // of the first occurrence, relative to the form
    int width = 1;             // on-screen width
    int occurs = 1;            // occurrences shown
    int max_occurs = 1;        // occurrences held (>= occurs)
    std::string scroll_group;  // arrays that scroll together share it
    int max_length = 0;        // characters held (>= width)
    CharEdit edit = CharEdit::Any;
    std::string char_set;      // for CharEdit::CharSet
    Justify justify = Justify::Left;
    bool required = false;
    bool must_fill = false;
    CaseFold case_fold = CaseFold::None;
    bool clear_on_input = false;
    std::uint8_t protect = 0;  // kProt* bits as the form starts
    std::string status;        // code page 437
    std::string next;          // field name
    std::string entry_func;    // field function on entry
    std::string exit_func;     // field function on validation
    std::string date_format;   // empty, "ddmmyy" or "DOW Zd. MMM yyyy"
    std::string currency;      // empty or seven letters
    std::string calc;          // empty or "target = expression"
    std::shared_ptr<const Calculation> calculation;  // calc parsed (or null)
    std::string init;          // initial text, code page 437
    std::vector<std::string> occ_inits;  // initial text per occurrence (arrays)
    bool menu_item = false;
    std::string control;       // control string of a menu item
    bool hidden = false;
};

struct DisplayText {
    int line = 0, col = 0;
    std::string text;  // code page 437
    Attr attr = 0;     // attribute code (video.h), mapped by the video table
};

struct KeyBinding {
    int logical_key = 0;  // screen layer key code (keys.h)
    std::string control;  // control string
};

// A line of the form's help: the key's label and what it does here.
struct KeyHelp {
    int logical_key = 0;
    std::string text;  // code page 437
};

struct FormDef {
    std::string name;  // bare name, "kupdob"
    int lines = 24, cols = 80;
    std::vector<DisplayText> texts;
    std::vector<FieldDef> fields;  // field number n is fields[n - 1]
                                   // (per definition; occurrences of
                                   // arrays get numbers of their own at
                                   // run time, see screen.h)
    std::string help_file;
    std::string entry_func, exit_func;
    std::vector<KeyBinding> keys;
    std::vector<KeyHelp> key_help;
    bool is_menu() const;          // has a field named "sm_menu"
    // The field of that name, or null (an empty name finds nothing).
    const FieldDef* find(const std::string& field_name) const;
    // Field number (1-based index into fields) of that name, 0 = absent.
    int index_of(const std::string& field_name) const;
};

}  // namespace knjiga
