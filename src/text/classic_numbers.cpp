#include "text/classic_numbers.h"

#include <string>

namespace knjiga {

namespace {

// The process's locale with the numbers of "C". It is made again when the
// character set changed since (the terminal sets it once, at its start);
// locales made before stay alive in plain static storage (never destroyed),
// since a guard further out may still use one.
locale_t numbers_locale() {
    constexpr int kKept = 8;
    static locale_t made[kKept];
    static int count = 0;
    static std::string ctype;
    const char* now = setlocale(LC_CTYPE, nullptr);
    if (count == 0 || (count < kKept && ctype != (now ? now : ""))) {
        const locale_t base = duplocale(LC_GLOBAL_LOCALE);
        if (base == static_cast<locale_t>(nullptr)) return count ? made[count - 1] : base;
        const locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", base);
        if (numbers == static_cast<locale_t>(nullptr)) {
            freelocale(base);
            return count ? made[count - 1] : numbers;
        }
        made[count++] = numbers;
        ctype = now ? now : "";
    }
    return made[count - 1];
}

}  // namespace

ClassicNumbers::ClassicNumbers() {
    const locale_t numbers = numbers_locale();
    previous_ = numbers ? uselocale(numbers) : static_cast<locale_t>(nullptr);
}

ClassicNumbers::~ClassicNumbers() {
    if (previous_) uselocale(previous_);
}

}  // namespace knjiga
