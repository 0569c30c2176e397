#pragma once
// The data files of the system and the choice of a search key: the eleven
// of the old program, then the files of our own (data the old files never
// held, in the same store, keyed to the old records).
//
// make_file_defs() builds the file definitions from the record descriptor
// tables (records.h): record lengths and every key segment are taken from
// the fields by name, so the layouts live in one place.
//
//  pos file    record  keys (k: segments; "U" = stored upper case; dup keys
//                      end with the 4-byte record position)
//   0  sklad     238   1 s_artikl U | 2 s_artikl_cdl
//   1  faktur    244   1 f_tip f_firma U (dup) | 2 f_tip f_date (dup)
//                      | 3 f_tip f_br
//   2  trans     176   1 t_tip t_br t_rbr (dup) | 2 t_tip t_artikl U (dup)
//                      | 3 t_tip t_firma U t_artikl U (dup)
//   3  fsklad    140   1 s_konto | 2 s_naziv U (dup)
//   4  nalog      57   1 n_tip n_nalog | 2 n_date (dup) | 3 n_date n_nalog (dup)
//   5  ftrans    106   1 t_ntip t_nalog t_rbr | 2 t_date t_nalog t_rbr (dup)
//                      | 3 t_konto t_date t_nalog t_rbr (dup)
//                      | 4 t_konto t_kupdob_cd t_date t_nalog t_rbr (dup)
//   6  fkupdob   401   1 k_kupdob_cd | 2 k_kupdob U (dup) | 3 k_prezime U (dup)
//                      | 4 k_adr2 U k_kupdob U (dup)
//   7  osred     120   1 os_osred U | 2 os_osred_cd | 3 os_konto os_date os_osred_cd
//   8  otrans    100   1 os_osred_cd t_rbr
//   9  kamate    197   1 ka_firma U (dup) | 2 ka_br
//  10  ktrans    132   1 ka_br t_rbr | 2 ka_tip t_fbr ka_br t_rbr
// The program's own files beside them (e-invoice data, keyed to the old
// records):
//  11  efirma    395   1 ef_id
//  12  epartner  144   1 ep_kupdob_cd | 2 ep_oib (dup)
//  13  eartikl    24   1 ea_artikl_cdl | 2 ea_kpd (dup)
//  14  edokum    160   1 ed_tip ed_br | 2 ed_oib ed_broj (dup)
//  15  etarifa   143   1 et_tbr
//  11  bankizv    53   1 b_ref (bank statement entries already read)
//  12  euro       24   1 e_year (years converted from kuna to euro)
//
// A text field of n characters gives a segment of its n characters (the
// NUL is left out); a date gives three 2-byte segments, year, month and
// day, so keys order by date (two-digit years: 00 before 99).
#include <vector>

#include "store/filedef.h"

namespace knjiga {

class Isam;

// Positions of the files in the vector returned by make_file_defs().
enum FilePos : int {
    kSklad = 0,
    kFaktur,
    kTrans,
    kFsklad,
    kNalog,
    kFtrans,
    kFkupdob,
    kOsred,
    kOtrans,
    kKamate,
    kKtrans,
    kEfirma,
    kEpartner,
    kEartikl,
    kEdokum,
    kEtarifa,
    kBankizv,
    kEuro,
    kFileCount,  // 18
};

// The files of the old program come first; their byte layout is theirs.
inline constexpr int kOldFileCount = kEfirma;  // 11

// The ISAM layer is initialised for exactly this many file numbers: the
// eighteen data files and their 39 keys.
inline constexpr int kIsamFileNumbers = 57;

// The definitions in FilePos order, not opened (file_no -1).
std::vector<FileDef> make_file_defs();

// pick_search_key's result when a key value could not be built; the caller
// shows "Greska pri formiranju kljuca" and does not search. Key numbers
// and data file numbers are never negative.
inline constexpr int kSearchKeyFailed = -1;

// Chooses the key to search a file by, or builds one key.
//   defs, pos  the opened file definitions and the file's position in them
//   record     the search record (record length of the file)
//   key_buf    receives the key value; at least 128 bytes
//   zero       0 (kept for the callers' form of the call)
//   choice     k > 0: only build key k into key_buf and return the result
//              of Isam::isam_make_key (the key length, 0 on failure or when
//              k is not a key of the file);
//              0: pick the key, as below
//   minimum    choice 0: the number of leading bytes that do not count
//              (1 for faktur and nalog, whose keys begin with the type)
// With choice 0 every key of the file is built in order from the record;
// the first whose value has its last nonzero byte beyond the first
// `minimum` bytes is chosen: its key number (data file number + k) is
// returned and its value is left in key_buf. The position bytes of a dup
// key do not count. When no key qualifies the data file number itself is
// returned (physical order). kSearchKeyFailed when building a key fails or
// the file is not open.
int pick_search_key(Isam& isam, const std::vector<FileDef>& defs, int pos, const void* record,
                    void* key_buf, int zero, int choice, int minimum);

}  // namespace knjiga
