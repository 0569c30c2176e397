#pragma once
// Reads the PDF417 barcode back from a PDF, as a phone's banking app reads
// it from the printed slip: pdftoppm (poppler-utils) renders the first
// page in grey at 300 dpi, ZXing decodes the symbol from the pixels.
#include <ZXing/ReadBarcode.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace knjiga::test {

struct ReadSymbol {
    bool found = false;
    std::string bytes;      // as the symbol carries them
    std::string ec_level;   // as ZXing names it
    double width_mm = 0;    // left to right edge of the symbol on the page
    std::string error;
};

inline constexpr int kRenderDpi = 300;

inline ReadSymbol read_pdf417(const std::string& pdf, const std::string& work_prefix) {
    ReadSymbol out;
    const std::string cmd = "pdftoppm -r " + std::to_string(kRenderDpi) + " -gray -f 1 -l 1 -singlefile '" + pdf +
                            "' '" + work_prefix + "'";
    if (std::system(cmd.c_str()) != 0) {
        out.error = "pdftoppm failed";
        return out;
    }
    std::ifstream in(work_prefix + ".pgm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (magic != "P5" || w <= 0 || h <= 0 || max != 255) {
        out.error = "not a grey image";
        return out;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    const ZXing::Result r = ZXing::ReadBarcode({pixels.data(), w, h, ZXing::ImageFormat::Lum}, hints);
    if (!r.isValid()) {
        out.error = "no PDF417 symbol found";
        return out;
    }
    out.found = true;
    out.bytes.assign(r.bytes().begin(), r.bytes().end());
    const std::wstring level = r.ecLevel();
    out.ec_level.assign(level.begin(), level.end());
    const auto& p = r.position();
    const double left = std::min(p.topLeft().x, p.bottomLeft().x);
    const double right = std::max(p.topRight().x, p.bottomRight().x);
    out.width_mm = (right - left) * 25.4 / kRenderDpi;
    return out;
}

}  // namespace knjiga::test
