#pragma once
// The Croatian letters of the 7-bit Yugoslav variant of ISO 646: ten ASCII
// positions stand for letters. The program's texts hold them so (the
// frames and other signs above 0x7F are code page 437, screen/cp437.h).
//
//   @ Ž   [ Š   \ Đ   ] Ć   ^ Č   ` ž   { š   | đ   } ć   ~ č
//
// "|" is also the vertical bar of plain report frames, so text that may
// carry frames (report pages) keeps it a bar; data texts read it as đ.
namespace knjiga {

// The letter a byte stands for, or 0 when the byte is not one of the ten.
constexpr char32_t yu646_letter(unsigned char byte) {
    switch (byte) {
    case '@': return U'\u017D';  // Ž
    case '[': return U'\u0160';  // Š
    case '\\': return U'\u0110'; // Đ
    case ']': return U'\u0106';  // Ć
    case '^': return U'\u010C';  // Č
    case '`': return U'\u017E';  // ž
    case '{': return U'\u0161';  // š
    case '|': return U'\u0111';  // đ
    case '}': return U'\u0107';  // ć
    case '~': return U'\u010D';  // č
    default: return 0;
    }
}

// The byte of one of the ten letters, or -1 for any other code point.
constexpr int yu646_byte(char32_t letter) {
    for (int b : {'@', '[', '\\', ']', '^', '`', '{', '|', '}', '~'})
        if (yu646_letter(static_cast<unsigned char>(b)) == letter) return b;
    return -1;
}

}  // namespace knjiga
