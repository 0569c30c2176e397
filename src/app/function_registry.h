#pragma once
// The program's functions by name, as data: three lists handed to the
// screen layer at start-up (field functions first, then control functions,
// then screen functions). Each work area adds its own entries
// (WorkArea::register_functions); install() gives them all to the screen.
#include <initializer_list>
#include <string>
#include <type_traits>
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

// A command of a module by name: the member that runs it, called without
// the control string (or, for a screen function, the form and context).
template <class T>
struct Command {
    const char* name;
    int (T::*run)();
};

// Registers each command of the table as a control function of `object`,
// in table order:
//
//   add_commands(registry, reports_, {{"p_skl", &StockReports::p_skl},
//                                     {"p_nab_lst", &StockReports::p_nab_lst}});
//
// Returns false when a name was already registered.
template <class T>
bool add_commands(FunctionRegistry& registry, T& object, std::initializer_list<Command<std::type_identity_t<T>>> table) {
    bool ok = true;
    for (const auto& c : table)
        ok = registry.add_control(c.name, [&object, run = c.run](const std::string&) { return (object.*run)(); }) && ok;
    return ok;
}

// The same as screen functions (a form's entry or exit).
template <class T>
bool add_screen_commands(FunctionRegistry& registry, T& object,
                         std::initializer_list<Command<std::type_identity_t<T>>> table) {
    bool ok = true;
    for (const auto& c : table)
        ok = registry.add_screen(c.name, [&object, run = c.run](const std::string&, int) { return (object.*run)(); }) && ok;
    return ok;
}

}  // namespace knjiga
