/*
 * Turns a string of bytes into a grid of dark and light modules: libzint encodes the PDF417
 * symbol, and its packed rows are then unpacked into one element per module, row by row from the
 * top. The zint symbol is freed on every return.
 */
#include "payment/pdf417.h"

#include <zint.h>

#include <cmath>
#include <memory>

namespace knjiga {

namespace {

struct SymbolFree {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// A module of the encoded symbol: bit x % 8 of byte x / 8 of its row.
bool module_set(const zint_symbol& s, int row, int col) {
    return ((s.encoded_data[row][col >> 3] >> (col & 7)) & 1) != 0;
}

}  // namespace

std::optional<DrawnImage> pdf417_symbol(std::string_view bytes, std::string* error) {
    std::unique_ptr<zint_symbol, SymbolFree> s(ZBarcode_Create());
    if (!s) {
        if (error) *error = "libzint";
        return std::nullopt;
    }
    s->symbology = BARCODE_PDF417;
    s->input_mode = DATA_MODE;
    s->option_1 = kHub3ErrorLevel;
    s->option_2 = kHub3Columns;
    const int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<int>(bytes.size()));
    // Codes below ZINT_ERROR are warnings; the symbol exists then and is used.
    if (rc >= ZINT_ERROR) {
        if (error) *error = s->errtxt;
        return std::nullopt;
    }
    DrawnImage img;
    img.columns = s->width;
    std::vector<int> heights(static_cast<std::size_t>(s->rows));
    for (int r = 0; r < s->rows; ++r) {
        const int h = static_cast<int>(std::lround(s->row_height[r]));
        // A height that rounds to 0 becomes 3, so no row vanishes. A row of height 3 is written
        // three times below, and img.rows is the sum of these heights, not the number of symbol
        // rows.
        heights[static_cast<std::size_t>(r)] = h > 0 ? h : 3;
        img.rows += heights[static_cast<std::size_t>(r)];
    }
    img.dark.reserve(static_cast<std::size_t>(img.columns) * static_cast<std::size_t>(img.rows));
    for (int r = 0; r < s->rows; ++r)
        for (int repeat = 0; repeat < heights[static_cast<std::size_t>(r)]; ++repeat)
            for (int c = 0; c < img.columns; ++c) img.dark.push_back(module_set(*s, r, c) ? 1 : 0);
    return img;
}

}  // namespace knjiga
