#pragma once
// The program's functions by name, as data: three lists handed to the
// screen layer at start-up (field functions first, then control functions,
// then screen functions). Each work area adds its own entries
// (WorkArea::register_functions); install() gives them all to the screen.
#include <string>
#include <vector>

#include "screen/screen.h"

namespace knjiga {

class FunctionRegistry {
public:
    template <class F>
    struct Entry {
        std::string name;
        F func;
    };

    // Each add returns false (and adds nothing) when the name is already in
    // any of the three lists, so a name always reaches exactly one function.
    bool add_field(const std::string& name, FieldFunc f);
    bool add_control(const std::string& name, ControlFunc f);
    bool add_screen(const std::string& name, ScreenFunc f);

    bool contains(const std::string& name) const;
    const std::vector<Entry<FieldFunc>>& field_funcs() const { return field_; }
    const std::vector<Entry<ControlFunc>>& control_funcs() const { return control_; }
    const std::vector<Entry<ScreenFunc>>& screen_funcs() const { return screen_; }
    // Names refused by add_* because they were already registered.
    const std::vector<std::string>& duplicates() const { return duplicates_; }

    // Registers every entry with the screen layer: field functions, then
    // control functions, then screen functions, each in the order added.
    void install(Screen& screen) const;

private:
    bool take(const std::string& name);
    std::vector<Entry<FieldFunc>> field_;
    std::vector<Entry<ControlFunc>> control_;
    std::vector<Entry<ScreenFunc>> screen_;
    std::vector<std::string> duplicates_;
};

}  // namespace knjiga
