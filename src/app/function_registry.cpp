/*
 * Collects named functions in three lists and hands them to the screen layer in one go. The add
 * functions share a single gate, take(), which looks through all three lists, so one name cannot
 * stand for two kinds of function.
 */
#include "app/function_registry.h"

#include <algorithm>

namespace knjiga {

bool FunctionRegistry::contains(const std::string& name) const {
    auto named = [&](const auto& e) { return e.name == name; };
    return std::any_of(field_.begin(), field_.end(), named) ||
           std::any_of(control_.begin(), control_.end(), named) ||
           std::any_of(screen_.begin(), screen_.end(), named);
}

bool FunctionRegistry::take(const std::string& name) {
    if (name.empty() || contains(name)) {
        // An empty name is refused and recorded here as well, so duplicates() can hold empty
        // strings. The check must come before the push_back, or the new entry would find itself.
        duplicates_.push_back(name);
        return false;
    }
    return true;
}

bool FunctionRegistry::add_field(const std::string& name, FieldFunc f) {
    if (!take(name)) return false;
    field_.push_back({name, std::move(f)});
    return true;
}

bool FunctionRegistry::add_control(const std::string& name, ControlFunc f) {
    if (!take(name)) return false;
    control_.push_back({name, std::move(f)});
    return true;
}

bool FunctionRegistry::add_screen(const std::string& name, ScreenFunc f) {
    if (!take(name)) return false;
    screen_.push_back({name, std::move(f)});
    return true;
}

void FunctionRegistry::install(Screen& screen) const {
    for (const auto& e : field_) screen.register_field_func(e.name, e.func);
    for (const auto& e : control_) screen.register_control_func(e.name, e.func);
    for (const auto& e : screen_) screen.register_screen_func(e.name, e.func);
}

}  // namespace knjiga
