#pragma once
// Checks on installed forms shared by the areas' form tests.
#include <gtest/gtest.h>

#include <vector>

#include "screen/form.h"

namespace knjiga::test {

// A field's place on its form.
struct FieldPlace {
    const char* name;
    int line, col, width;
};

// Expects every named field on the form at its line, column and width; a
// missing field is a fatal failure (wrap in ASSERT_NO_FATAL_FAILURE to end
// the test there).
inline void expect_places(const FormDef& f, const std::vector<FieldPlace>& places) {
    for (const FieldPlace& p : places) {
        const FieldDef* d = f.find(p.name);
        ASSERT_NE(d, nullptr) << p.name;
        EXPECT_EQ(d->line, p.line) << p.name;
        EXPECT_EQ(d->col, p.col) << p.name;
        EXPECT_EQ(d->width, p.width) << p.name;
    }
}

// The form's menu items, in field order.
inline std::vector<const FieldDef*> menu_items(const FormDef& f) {
    std::vector<const FieldDef*> menu;
    for (const FieldDef& d : f.fields)
        if (d.menu_item) menu.push_back(&d);
    return menu;
}

}  // namespace knjiga::test
