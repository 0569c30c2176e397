#pragma once
// Numbers are written and read with a decimal point and no grouping,
// whatever locale the process runs in (our users run hr_HR.UTF-8, whose
// decimal comma would turn a typed 12.50 into 1250). The terminal takes
// only the character set from the environment; code that formats or reads
// numbers through printf or strtod also holds a ClassicNumbers for the call.
#include <locale.h>

namespace knjiga {

// While it lives, the calling thread formats and reads numbers as the C
// locale does (the character set stays the process's, so the screen can
// draw meanwhile); the locale in force before comes back at its end.
class ClassicNumbers {
public:
    ClassicNumbers();
    ~ClassicNumbers();
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

private:
    locale_t previous_;
};

}  // namespace knjiga
