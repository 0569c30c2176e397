#include "screen/classic_numbers.h"

namespace knjiga {

namespace {

// The C locale, made once and kept for the run (never changed).
locale_t classic() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

ClassicNumbers::ClassicNumbers() : previous_(classic() ? uselocale(classic()) : static_cast<locale_t>(nullptr)) {}

ClassicNumbers::~ClassicNumbers() {
    if (previous_) uselocale(previous_);
}

}  // namespace knjiga
