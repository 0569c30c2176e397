#include "screen/classic_numbers.h"

#include <string>
#include <vector>

namespace knjiga {

namespace {

// The process's locale with the numbers of "C". It is made again when the
// character set changed since (the terminal sets it once, at its start);
// locales made before stay alive, since a guard further out may still use
// one.
locale_t numbers_locale() {
    static std::string ctype;
    static std::vector<locale_t> made;
    const char* now = setlocale(LC_CTYPE, nullptr);
    const std::string current = now ? now : "";
    if (made.empty() || ctype != current) {
        const locale_t base = duplocale(LC_GLOBAL_LOCALE);
        if (base == static_cast<locale_t>(nullptr)) return made.empty() ? base : made.back();
        const locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", base);
        if (numbers == static_cast<locale_t>(nullptr)) {
            freelocale(base);
            return made.empty() ? numbers : made.back();
        }
        made.push_back(numbers);
        ctype = current;
    }
    return made.back();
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
