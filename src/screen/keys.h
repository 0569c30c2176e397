#pragma once
// Logical keys of the screen layer. The program's functions test EXIT,
// XMIT, PF1, PF2 and PF5 by these codes; a typed character is its own code
// page 437 byte (1..255). The keyboard tables (keyset.h) map physical keys
// to these.
namespace knjiga::key {

constexpr int EXIT = 259;
constexpr int XMIT = 260;
constexpr int NL = 261;    // next line / next field
constexpr int TAB = 262;
constexpr int BACK = 263;  // back tab
constexpr int BKSP = 264;
constexpr int HOME = 265;  // first field
constexpr int EMOH = 266;  // last field
constexpr int UARR = 267;
constexpr int DARR = 268;
constexpr int LARR = 269;
constexpr int RARR = 270;
constexpr int SPGU = 271;  // scroll page up
constexpr int SPGD = 272;  // scroll page down
constexpr int INS = 273;   // insert / overwrite
constexpr int DELE = 274;  // delete character
constexpr int INSL = 275;  // insert array line
constexpr int DELL = 276;  // delete array line
constexpr int FERA = 277;  // erase the field
constexpr int CLR = 278;   // clear all unprotected fields
constexpr int REFR = 279;  // refresh the screen
constexpr int LP = 280;    // print the screen
constexpr int HELP = 281;
constexpr int FHLP = 282;  // form help
constexpr int ZOOM = 283;
constexpr int RESIZE = 284;  // terminal resized (internal)

// Function keys: the number in the high byte.
constexpr int PF(int n) { return (0x60 + n) << 8 | 0x01; }   // PF1 = 0x6101
constexpr int SPF(int n) { return (0x40 + n) << 8 | 0x01; }  // SPF1 = 0x4101
constexpr int PF1 = PF(1), PF2 = PF(2), PF3 = PF(3), PF4 = PF(4), PF5 = PF(5);
constexpr int PF6 = PF(6), PF7 = PF(7), PF8 = PF(8), PF9 = PF(9), PF10 = PF(10);

// Answers of sm_query.
constexpr int YES = 121;  // 'y'
constexpr int NO = 110;   // 'n'

}  // namespace knjiga::key
