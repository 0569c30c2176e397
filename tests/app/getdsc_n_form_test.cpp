// The destination window as it is compiled into the program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screen/embedded.h"
#include "screen/form_parser.h"

namespace knjiga {
// Declared in knjiga, outside the unnamed namespace below, so that both names link to the
// program's own table and the test reads the form text that is built in.
extern const EmbeddedText app_forms[];
extern const std::size_t app_forms_count;

namespace {

TEST(GetdscN, WindowWithTheDestinationField) {
    const EmbeddedText* text = nullptr;
    // The array is declared without a bound, so its length has to come from app_forms_count.
    for (std::size_t i = 0; i < app_forms_count; ++i)
        if (std::strcmp(app_forms[i].name, "getdsc_n") == 0) text = &app_forms[i];
    ASSERT_NE(text, nullptr);

    FormDef form;
    std::string error;
    ASSERT_TRUE(parse_form(std::string_view(text->bytes, text->size), form, &error)) << error;
    EXPECT_EQ(form.name, "getdsc_n");
    EXPECT_EQ(form.lines, 5);
    EXPECT_EQ(form.cols, 28);
    ASSERT_EQ(form.fields.size(), 1u);
    const FieldDef& f = form.fields[0];
    EXPECT_EQ(f.name, "file_name");
    EXPECT_EQ(f.width, 12);
    EXPECT_EQ(f.status, "Prazno - na printer,  'E' - ekran, 'IME' - u datoteku pod imenom IME");

    // Records that the label was found; without it, a form lacking the label would skip both
    // position checks and pass.
    bool label = false;
    for (const DisplayText& t : form.texts) {
        const std::size_t at = t.text.find("Izlaz na:");
        if (at == std::string::npos) continue;
        label = true;
        EXPECT_EQ(t.line, f.line);
        // The label has 9 characters and one blank follows: at offset 3 in a text starting in
        // column 2, the field belongs in column 15.
        EXPECT_EQ(t.col + static_cast<int>(at) + 10, f.col) << "the field follows the label";
    }
    EXPECT_TRUE(label);
}

}  // namespace
}  // namespace knjiga
