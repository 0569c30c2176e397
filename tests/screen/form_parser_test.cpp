/*
 * Feeds form sources to parse_form and checks the FormDef that comes back, or the error text when
 * the source is malformed. The first group reads sample forms from disk and checks header, fields,
 * arrays, menu items and display texts; the second builds small sources in place to pin down
 * single rules of the syntax. Valid sources go through parse_ok, which reports a parse error as a
 * test failure and hands on the form. Malformed ones sit in a table of source and expected
 * message, most of them spliced together by form_with so that the line number in the message is
 * known beforehand. Lines and columns of a parsed form count from 0, the lines named in error
 * messages from 1.
 */
#include "screen/form_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/keys.h"

namespace knjiga {
namespace {

// Opened in binary mode so that line ends and bytes above 127 reach the parser as they stand in
// the file. A file that cannot be opened gives an empty string, which parse_form rejects as an
// empty form file, so a missing sample shows up as a failure in parse_ok.
std::string read_sample(const std::string& name) {
    std::ifstream in(std::string(KNJIGA_SOURCE_DIR) + "/tests/screen/forms/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// EXPECT rather than ASSERT, because an ASSERT can only leave a function that returns void. After
// a failed parse the caller goes on with a default FormDef, so the tests assert the number of
// fields or keys before they index into them.
FormDef parse_ok(const std::string& src) {
    FormDef f;
    std::string err;
    EXPECT_TRUE(parse_form(src, f, &err)) << err;
    return f;
}

// Matches the cell where a run starts, not any cell the run covers: with "Broj:" at column 0,
// asking for column 2 finds nothing. The pointer leads into f.texts and holds only while f lives
// and its texts are unchanged.
const DisplayText* text_at(const FormDef& f, int line, int col) {
    for (const DisplayText& t : f.texts)
        if (t.line == line && t.col == col) return &t;
    return nullptr;
}

// --- the sample forms ------------------------------------------------------------

TEST(FormParserSamples, DataFormHeaderAndHooks) {
    FormDef f = parse_ok(read_sample("tdata.frm"));
    EXPECT_EQ(f.name, "tdata");
    EXPECT_EQ(f.lines, 12);
    EXPECT_EQ(f.cols, 60);
    EXPECT_EQ(f.help_file, "hmmenu.hlp");
    EXPECT_EQ(f.entry_func, "init_tdata");
    EXPECT_EQ(f.exit_func, "done_tdata");
    // The entries are looked up by position below, so a wrong count has to stop the test here
    // before it reads past the end of the vector.
    ASSERT_EQ(f.keys.size(), 3u);
    EXPECT_EQ(f.keys[0].logical_key, key::PF5);
    EXPECT_EQ(f.keys[0].control, "^menu_tgg");
    EXPECT_EQ(f.keys[1].logical_key, key::SPF(10));
    EXPECT_EQ(f.keys[1].control, "tmenu");
    EXPECT_EQ(f.keys[2].logical_key, key::PF2);
    EXPECT_EQ(f.keys[2].control, "^show_lines all");
    EXPECT_FALSE(f.is_menu());
}

TEST(FormParserSamples, DataFormFields) {
    FormDef f = parse_ok(read_sample("tdata.frm"));
    // Guards fields[0] below, and also fixes that menu items and array columns share one list with
    // the plain fields: an array is one entry however many rows it shows.
    ASSERT_EQ(f.fields.size(), 14u);
    const FieldDef& br = f.fields[0];
    EXPECT_EQ(br.name, "f_br");
    EXPECT_EQ(br.line, 1);
    EXPECT_EQ(br.col, 6);
    EXPECT_EQ(br.width, 7);
    EXPECT_EQ(br.max_length, 7);
    EXPECT_EQ(br.justify, Justify::Right);
    EXPECT_TRUE(br.required);
    EXPECT_EQ(br.case_fold, CaseFold::Upper);
    EXPECT_EQ(br.entry_func, "update_num");
    EXPECT_EQ(br.status, "Broj dokumenta");

    // find answers nullptr for a name that is not on the form, hence the assertion before the
    // pointer is used.
    const FieldDef* tip = f.find("f_tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->edit, CharEdit::CharSet);
    EXPECT_EQ(tip->char_set, "STUVZIJKLM");
    EXPECT_TRUE(tip->must_fill);
    // The %A codes stay in the status text exactly as written. Splitting them into attribute runs
    // is the work of split_status_text, not of the parser.
    EXPECT_EQ(tip->status, "Tip racuna: %A080STUVZ%A007 - Ulazni, %A080IJKLM%A007 - Izlazni.");

    const FieldDef* sifra = f.find("f_sifra");
    ASSERT_NE(sifra, nullptr);
    EXPECT_EQ(sifra->edit, CharEdit::Digits);
    EXPECT_EQ(sifra->exit_func, "update_kupdob");
    EXPECT_EQ(sifra->next, "t_artikl");

    const FieldDef* naziv = f.find("f_naziv");
    ASSERT_NE(naziv, nullptr);
    // The drawn width and the length held are separate: this field shows 20 characters but takes
    // 30. For f_br above both are 7. The reverse, a length below the drawn width, is an error and
    // has its own case in the table of malformed forms.
    EXPECT_EQ(naziv->width, 20);
    EXPECT_EQ(naziv->max_length, 30);

    EXPECT_EQ(f.find("f_date")->date_format, "ddmmyy");
    // The two lookups report a missing name differently: index_of gives 0, find gives nullptr. A
    // caller of index_of must therefore treat 0 as "not found" and not as a position.
    EXPECT_EQ(f.index_of("f_date"), 2);
    EXPECT_EQ(f.index_of("nema"), 0);
    EXPECT_EQ(f.find(""), nullptr);
}

TEST(FormParserSamples, DataFormScrollingArrays) {
    FormDef f = parse_ok(read_sample("tdata.frm"));
    for (const char* n : {"t_artikl", "t_kol", "t_cijena", "t_ukupno"}) {
        const FieldDef* a = f.find(n);
        ASSERT_NE(a, nullptr) << n;
        EXPECT_EQ(a->line, 5) << n;
        EXPECT_EQ(a->occurs, 3) << n;
        EXPECT_EQ(a->max_occurs, 10) << n;
        EXPECT_EQ(a->scroll_group, "lines") << n;
    }
    const FieldDef* kol = f.find("t_kol");
    EXPECT_EQ(kol->col, 7);
    EXPECT_EQ(kol->width, 10);
    EXPECT_EQ(kol->edit, CharEdit::Numeric);
    EXPECT_EQ(kol->currency, "n rn3yy");
    // A field without a calculation has a null pointer here, so this is asserted before target()
    // is called. The calculations form a chain: the one on t_kol writes t_ukupno, and the one on
    // t_ukupno writes f_ukupno.
    ASSERT_NE(kol->calculation, nullptr);
    EXPECT_EQ(kol->calculation->target(), "t_ukupno");
    const FieldDef* uk = f.find("t_ukupno");
    // protect is a set of bits, and comparing the whole value also catches a bit too many. The
    // array column carries kProtValidate, while f_ukupno below has the other three bits without
    // it.
    EXPECT_EQ(uk->protect, kProtEntry | kProtTab | kProtClear | kProtValidate);
    EXPECT_EQ(uk->calculation->target(), "f_ukupno");
    EXPECT_EQ(f.find("f_ukupno")->protect, kProtEntry | kProtTab | kProtClear);
    EXPECT_TRUE(f.find("t_artikl")->clear_on_input);
    // Scalar fields default to one occurrence held.
    EXPECT_EQ(f.find("f_br")->max_occurs, 1);
}

TEST(FormParserSamples, DataFormMenuBar) {
    FormDef f = parse_ok(read_sample("tdata.frm"));
    std::vector<std::string> labels, controls;
    // Menu items are ordinary entries of fields marked by menu_item: the label is kept in init and
    // the action in control. Collecting them in table order lets the two comparisons below check
    // count, order and pairing at once.
    for (const FieldDef& fd : f.fields)
        if (fd.menu_item) {
            EXPECT_EQ(fd.line, 11);
            labels.push_back(fd.init);
            controls.push_back(fd.control);
        }
    EXPECT_EQ(labels, (std::vector<std::string>{"Prethodni", "Sljedeci", "Dodaj", "Xizlaz"}));
    EXPECT_EQ(controls, (std::vector<std::string>{"^prev_tdata", "^next_tdata", "^add_tdata", "^sm_exit"}));
}

TEST(FormParserSamples, DataFormDisplayTexts) {
    FormDef f = parse_ok(read_sample("tdata.frm"));
    // The title line is covered by an attr line, so its blanks count.
    const DisplayText* title = text_at(f, 0, 0);
    ASSERT_NE(title, nullptr);
    // The attribute is looked up by its name, so the test keeps holding when the number behind
    // "title" changes. The lookup returns false for an unknown name, which would leave the 0 set
    // here to be compared by mistake; hence the ASSERT.
    Attr title_attr = 0;
    ASSERT_TRUE(form_attr_by_name("title", title_attr));
    EXPECT_EQ(title->attr, title_attr);
    // The run is as wide as the form, 60 columns, with its leading and trailing blanks included.
    // That is why the words have to be cut out at offset 24 in the next check.
    EXPECT_EQ(title->text.size(), 60u);
    EXPECT_EQ(title->text.substr(24, 11), "TEST RACUNI");
    // Labels split at fields.
    const DisplayText* broj = text_at(f, 1, 0);
    ASSERT_NE(broj, nullptr);
    EXPECT_EQ(broj->text, "Broj:");
    // "Broj:" fills columns 0 to 4 and f_br columns 6 to 12, so the next label is a run of its own
    // starting at column 15. The blanks between label and field belong to neither run.
    const DisplayText* datum = text_at(f, 1, 15);
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(datum->text, "Datum:");
    // Labels split at gaps of two blanks or more; one blank joins.
    const DisplayText* art = text_at(f, 4, 0);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->text, "Artikl");
    // "Artikl" ends at column 5 and the next heading starts at column 10, a gap of four columns.
    // Had the gap been kept inside one run, no run would start here.
    EXPECT_NE(text_at(f, 4, 10), nullptr);
    // Frames are code page 437 line-drawing characters with the frame attribute.
    const DisplayText* rule = text_at(f, 3, 0);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->text, std::string(60, '\xC4'));
    Attr frame_attr = 0;
    ASSERT_TRUE(form_attr_by_name("frame", frame_attr));
    EXPECT_EQ(rule->attr, frame_attr);
    const DisplayText* dbl = text_at(f, 10, 0);
    ASSERT_NE(dbl, nullptr);
    EXPECT_EQ(dbl->text, std::string(60, '\xCD'));
    // No display text lies over a field or the later occurrences of an array.
    for (const DisplayText& t : f.texts)
        for (const FieldDef& fd : f.fields)
            for (int k = 0; k < fd.occurs; ++k)
                if (t.line == fd.line + k) {
                    // Both spans include their start and exclude their end, so touching is allowed
                    // and overlapping is not. For f_br, columns 6 to 12, "Broj:" passes by the
                    // first half (0 + 5 <= 6) and "Datum:" by the second (15 >= 6 + 7). Adding k
                    // to the line repeats the check for the rows an array occupies below its first
                    // one.
                    EXPECT_TRUE(t.col + static_cast<int>(t.text.size()) <= fd.col || t.col >= fd.col + fd.width)
                        << "text at " << t.line << "/" << t.col << " covers " << fd.name;
                }
}

TEST(FormParserSamples, MenuForm) {
    FormDef f = parse_ok(read_sample("tmenu.frm"));
    EXPECT_EQ(f.name, "tmenu");
    EXPECT_TRUE(f.is_menu());
    ASSERT_EQ(f.fields.size(), 6u);
    // The control string is stored as text with its prefix and position still in it; the parser
    // does not take it apart.
    EXPECT_EQ(f.fields[1].control, "&(6,10)twin");
    EXPECT_EQ(f.fields[2].init, "");  // a blank item
    EXPECT_EQ(f.fields[2].control, "^set_config");
    EXPECT_EQ(f.find("m_danas")->date_format, "DOW Zd. MMM yyyy");
    EXPECT_TRUE(f.find("sm_menu")->hidden);
    EXPECT_EQ(f.find("sm_menu")->line, 23);
    const DisplayText* corner = text_at(f, 0, 0);
    ASSERT_NE(corner, nullptr);
    // Plain char may be signed, and then 0xC9 would compare as a negative number. The cast makes
    // the comparison hold on both kinds of platform.
    EXPECT_EQ(static_cast<unsigned char>(corner->text[0]), 0xC9);  // double top-left corner
    EXPECT_EQ(corner->text.size(), 80u);
}

TEST(FormParserSamples, WindowForm) {
    // A window form has a size of its own, smaller than the 24 by 80 screen, and its lines and
    // columns count from its own top-left corner.
    FormDef f = parse_ok(read_sample("twin.frm"));
    EXPECT_EQ(f.lines, 6);
    EXPECT_EQ(f.cols, 42);
    EXPECT_EQ(f.entry_func, "clear_screen");
    ASSERT_EQ(f.fields.size(), 4u);
    EXPECT_EQ(f.find("ss_iznos")->currency, "n ry2ny");
    EXPECT_EQ(f.find("file_name")->max_length, 40);
    EXPECT_EQ(f.find("file_name")->width, 12);
    const DisplayText* title = text_at(f, 0, 0);
    ASSERT_NE(title, nullptr);
    // Single blanks join words, so the four words come out as one run of 22 characters instead of
    // four runs.
    EXPECT_EQ(title->text, "Unos polja za trazenje");
}

// --- smaller forms ---------------------------------------------------------------

TEST(FormParser, EscapedUnderscoreAndCommentsAndCrLf) {
    // Comment lines and empty lines before the drawing are skipped, and the carriage return is
    // dropped from each line end. The lone "|" is still needed, since the form declares 2 lines.
    // An unescaped underscore would start a second field, and the field table with its single line
    // would then be one short.
    FormDef f = parse_ok(
        "# a comment before the form line\r\n"
        "form t 2 20\r\n"
        "\r\n"
        "screen\r\n"
        "|a\\_b ___\r\n"
        "|\r\n"
        "fields\r\n"
        "x\r\n"
        "end\r\n");
    ASSERT_EQ(f.fields.size(), 1u);
    EXPECT_EQ(f.fields[0].col, 4);  // "\_" takes one cell
    EXPECT_EQ(f.fields[0].width, 3);
    // The blank drawing line yields no run at all, and the trailing blank before the field is cut
    // from "a_b".
    ASSERT_EQ(f.texts.size(), 1u);
    EXPECT_EQ(f.texts[0].text, "a_b");
}

TEST(FormParser, ByteOrderMarkIsSkipped) {
    // The literal is broken after \xBF on purpose: the "f" of "form" is a hexadecimal digit and
    // would otherwise be read as part of the escape.
    FormDef f = parse_ok("\xEF\xBB\xBF" "form t 1 20\nscreen\n|x\nfields\nend\n");
    EXPECT_EQ(f.name, "t");
}

TEST(FormParser, ExplicitAttributesSplitRunsAndKeepBlanks) {
    // The attr line gives line, column, length and attribute, here a number instead of a name. It
    // covers columns 0 to 3, so the drawing is cut inside "CD" at column 4 although no blank
    // stands there. The blank at column 2 is kept because it lies under the attr line.
    FormDef f = parse_ok(
        "form t 1 20\n"
        "attr 0 0 4 0x1e\n"
        "screen\n"
        "|AB CD EF\n"
        "fields\nend\n");
    ASSERT_EQ(f.texts.size(), 2u);
    EXPECT_EQ(f.texts[0].text, "AB C");
    EXPECT_EQ(f.texts[0].attr, 0x1e);
    EXPECT_EQ(f.texts[1].col, 4);
    EXPECT_EQ(f.texts[1].text, "D EF");
}

TEST(FormParser, QuotedValuesWithEscapes) {
    // With the C++ escapes undone, the form holds \"da\" and \\ne. The quotes do not end the
    // value, and the doubled backslash becomes one backslash followed by "ne", not a line break.
    FormDef f = parse_ok(
        "form t 1 20\nscreen\n|____\nfields\n"
        "a status=\"say \\\"da\\\" or \\\\ne\" init=\"a b\"\nend\n");
    EXPECT_EQ(f.fields[0].status, "say \"da\" or \\ne");
    EXPECT_EQ(f.fields[0].init, "a b");
}

TEST(FormParser, Utf8TextBecomesCodePage437) {
    // Columns count characters, not UTF-8 bytes. The three letters take 5 bytes but only columns 0
    // to 2, the blank is column 3, and the frame character lands at column 4.
    FormDef f = parse_ok("form t 1 20\nscreen\n|\xC3\xA9t\xC3\xA9 \xE2\x94\x82\nfields\nend\n");
    std::string all;
    for (const DisplayText& t : f.texts) all += std::to_string(t.col) + ":" + t.text + ";";
    Attr label = 0, frame = 0;
    form_attr_by_name("label", label);
    form_attr_by_name("frame", frame);
    // The frame character is a run of its own unless both attributes agree.
    EXPECT_EQ(all, label == frame ? "0:\x82t\x82 \xB3;" : "0:\x82t\x82;4:\xB3;");
}

// parse_form must not write to its output before the whole source has proved good. The bad
// property comes after a valid form line, so a parser that filled f as it went would already have
// replaced "old" by "t".
TEST(FormParser, FailureLeavesOutputUntouched) {
    FormDef f;
    f.name = "old";
    std::string err;
    EXPECT_FALSE(parse_form("form t 1 20\nscreen\n|__\nfields\nx bogus\nend\n", f, &err));
    EXPECT_EQ(f.name, "old");
    EXPECT_FALSE(parse_form("", f, nullptr));  // no error text wanted
}

TEST(FormParser, KeyNames) {
    // The number of a PF key goes into the high byte: PF1 is 0x6101 and PF10, nine steps on, is
    // 0x6A01. A result of 0 means that there is no such name. Names are matched exactly, so lower
    // case, a leading zero and numbers outside 1 to 10 all give 0.
    EXPECT_EQ(logical_key_by_name("EXIT"), key::EXIT);
    EXPECT_EQ(logical_key_by_name("XMIT"), key::XMIT);
    EXPECT_EQ(logical_key_by_name("PF1"), 0x6101);
    EXPECT_EQ(logical_key_by_name("PF10"), 0x6A01);
    EXPECT_EQ(logical_key_by_name("SPF10"), 0x4A01);
    EXPECT_EQ(logical_key_by_name("HELP"), key::HELP);
    EXPECT_EQ(logical_key_by_name("PF11"), 0);
    EXPECT_EQ(logical_key_by_name("PF0"), 0);
    EXPECT_EQ(logical_key_by_name("PF01"), 0);
    EXPECT_EQ(logical_key_by_name("pf1"), 0);
    EXPECT_EQ(logical_key_by_name(""), 0);
}

// --- malformed forms ----------------------------------------------------------------

struct BadForm {
    // Names the case in failure output, since all cases run inside one test.
    const char* what;
    // A string and not a pointer, because many sources are put together at run time and the table
    // has to own them.
    std::string src;
    const char* error;  // expected start of the message ("line N: reason")
};

// A form of 2 lines by 20 columns with one field of width 4; the field's
// properties and the header lines are spliced in.
std::string form_with(const std::string& header, const std::string& props) {
    return "form t 2 20\n" + header + "screen\n|Naziv: ____\n|\nfields\nf_a " + props + "\nend\n";
}

TEST(FormParser, KeyHelpLinesKeepTheirOrderAndTheKeyMayRepeat) {
    // Help texts may be given bare, with the words up to the line end as the text, or in quotes.
    // NL gets a help text without any key line, and the single entry in keys shows that keyhelp
    // binds nothing. Repeating a key is fine here, whereas two key lines for one key are an error.
    FormDef f = parse_ok(form_with("key PF2 ^detalji\nkeyhelp PF2 detalji stavke\nkeyhelp NL \"prazan naziv: trazenje\"\n"
                                   "keyhelp PF2 drugi redak\n",
                                   ""));
    ASSERT_EQ(f.key_help.size(), 3u);
    EXPECT_EQ(f.key_help[0].logical_key, key::PF2);
    EXPECT_EQ(f.key_help[0].text, "detalji stavke");
    EXPECT_EQ(f.key_help[1].logical_key, key::NL);
    EXPECT_EQ(f.key_help[1].text, "prazan naziv: trazenje");
    EXPECT_EQ(f.key_help[2].text, "drugi redak");
    EXPECT_EQ(f.keys.size(), 1u);
}

TEST(FormParser, MalformedFormsGiveLineAndReason) {
    const std::vector<BadForm> cases = {
        {"empty file", "", "line 1: empty form file"},
        {"no form line", "screen\n", "line 1: \"form NAME LINES COLS\" expected"},
        {"bad line count", "form t 0 20\n", "line 1: bad number of lines \"0\""},
        {"too many lines", "form t 25 20\n", "line 1: bad number of lines \"25\""},
        {"bad cols", "form t 2 8x\n", "line 1: bad number of columns \"8x\""},
        {"unknown header", form_with("colour red\n", ""), "line 2: unknown header line \"colour\""},
        {"unknown key", form_with("key F5 ^x\n", ""), "line 2: unknown key name \"F5\""},
        {"long key control", form_with("key PF5 ^a_very_long_function_x\n", ""),
         "line 2: control string longer than 20 characters"},
        {"key twice", form_with("key PF5 a\nkey PF5 b\n", ""), "line 3: key PF5 bound twice"},
        {"key help of no key", form_with("keyhelp F5 novi broj\n", ""), "line 2: unknown key name \"F5\""},
        {"key help without text", form_with("keyhelp PF5\n", ""), "line 2: \"keyhelp LOGICAL TEXT\" expected"},
        {"key help too long", form_with("keyhelp PF5 \"" + std::string(59, 'a') + "\"\n", ""),
         "line 2: key help longer than 58 characters"},
        {"attr outside", form_with("attr 2 0 3 title\n", ""), "line 2: bad attr line \"2\""},
        {"attr too long", form_with("attr 0 15 6 title\n", ""), "line 2: bad attr length \"6\""},
        {"attr name", form_with("attr 0 0 3 blinking\n", ""), "line 2: unknown attribute \"blinking\""},
        {"unknown property", form_with("", "bogus"), "line 6: unknown property \"bogus\""},
        {"bad number", form_with("", "len=x4"), "line 6: bad number \"x4\" for len"},
        {"zero occ", form_with("", "occ=0"), "line 6: bad number \"0\" for occ"},
        {"maxocc below occ", form_with("", "occ=2 maxocc=1"), "line 6: maxocc 1 is below occ 2"},
        {"len below width", form_with("", "len=3"), "line 6: len 3 is below the drawn width 4"},
        {"occ past bottom", form_with("", "occ=3"), "line 6: field's 3 occurrences do not fit"},
        {"flag with value", form_with("", "required=1"), "line 6: property \"required\" takes no value"},
        {"value missing", form_with("", "len"), "line 6: property \"len\" needs a value"},
        {"twice", form_with("", "upper upper"), "line 6: property \"upper\" given twice"},
        {"upper and lower", form_with("", "upper lower"), "line 6: \"upper\" and \"lower\" both given"},
        {"bad edit", form_with("", "edit=money"), "line 6: unknown character edit \"money\""},
        {"bad protect", form_with("", "protect=EX"), "line 6: bad protection letter \"X\""},
        {"unknown date picture", form_with("", "len=6 date=yymmdd"), "line 6: unknown date picture \"yymmdd\""},
        {"short date field", form_with("", "date=ddmmyy"), "line 6: a \"ddmmyy\" date field needs 6 characters"},
        {"unknown currency", form_with("", "currency=\"n rn2y\""), "line 6: unknown currency format \"n rn2y\""},
        {"currency letters", form_with("", "currency=\"n xn2yy\""), "line 6: unknown currency format"},
        {"calc syntax", form_with("", "calc=\"f_a = (f_a\""), "line 6: calculation \"f_a = (f_a\" does not parse"},
        {"calc no target", form_with("", "calc=\"= f_a\""), "line 6: calculation \"= f_a\" does not parse"},
        {"calc unknown target", form_with("", "calc=\"x = f_a\""), "line 6: calculation target \"x\" is not on"},
        {"calc unknown input", form_with("", "calc=\"f_a = @sum t_y\""), "line 6: calculation reads \"t_y\""},
        {"long ctrl", form_with("", "menu ctrl=\"^aaaaaaaaaaaaaaaaaaaaa\""),
         "line 6: control string longer than 20 characters"},
        {"next unknown", form_with("", "next=f_b"), "line 6: next field \"f_b\" is not on the form"},
        {"unterminated quote", form_with("", "status=\"abc"), "line 6: unterminated quoted text"},
        {"bad field name", "form t 1 20\nscreen\n|__\nfields\n1a\nend\n", "line 5: bad field name \"1a\""},
        {"too wide", "form t 1 5\nscreen\n|abcdef\nfields\nend\n", "line 3: drawing line is 6 columns wide, form has 5"},
        {"too few drawing lines", "form t 2 5\nscreen\n|a\nfields\nend\n", "line 4: drawing has 1 lines, form has 2"},
        {"too many drawing lines", "form t 1 5\nscreen\n|a\n|b\nfields\nend\n", "line 4: drawing has more than 1 lines"},
        {"fewer table lines", "form t 1 20\nscreen\n|__ __\nfields\na\nend\n", "line 6: field table has 1 lines, the drawing has 2 fields"},
        {"more table lines", "form t 1 20\nscreen\n|__\nfields\na\nb\nend\n", "line 6: field table has more lines than the drawing has fields (1)"},
        {"no end", "form t 1 20\nscreen\n|__\nfields\na\n", "line 5: \"end\" expected"},
        {"text after end", "form t 1 20\nscreen\n|\nfields\nend\nx\n", "line 6: text after \"end\""},
        {"no fields line", "form t 1 20\nscreen\n|\nend\n", "line 4: \"fields\" expected after the drawing"},
        {"no screen", "form t 1 20\nfields\n", "line 2: \"screen\" and the drawing expected"},
        {"tab in drawing", "form t 1 20\nscreen\n|a\tb\nfields\nend\n", "line 3: tab in the drawing"},
        {"not in cp437", "form t 1 20\nscreen\n|\xC4\x8D\nfields\nend\n", "line 3: character U+010D is not in code page 437"},
        {"bad utf8", "form t 1 20\nscreen\n|\xC3\nfields\nend\n", "line 3: bad UTF-8"},
        {"duplicate name", "form t 1 20\nscreen\n|__ __\nfields\na\na\nend\n", "line 6: field name \"a\" used twice"},
        {"occurrence covers field", "form t 2 20\nscreen\n|__\n|__\nfields\na occ=2\nb\nend\n",
         "line 6: occurrence 2 of the field covers another field"},
        {"occurrence covers text", "form t 2 20\nscreen\n|__\n| x\nfields\na occ=2\nend\n",
         "line 6: occurrence 2 of the field covers drawn text"},
        {"scroll group mismatch", "form t 3 20\nscreen\n|__ __\n|\n|\nfields\na occ=3 maxocc=9 scroll=g\nb occ=3 maxocc=8 scroll=g\nend\n",
         "line 8: arrays of scroll group \"g\" differ"},
        {"edit and set", form_with("", "edit=digits set=AB"), "line 6: \"edit\" and \"set\" both given"},
        {"occinit on one field", form_with("", "occinit=a"), "line 6: occinit is for arrays"},
        {"occinit past the array", form_with("", "maxocc=2 occinit=a occinit=b occinit=c"),
         "line 6: 3 occinit texts for 2 occurrences"},
        {"init and occinit", form_with("", "maxocc=2 init=a occinit=b"), "line 6: init and occinit together"},
    };
    for (const BadForm& c : cases) {
        // A fresh form and message for each case, so that nothing left by an earlier case can
        // satisfy a later one.
        FormDef f;
        std::string err;
        EXPECT_FALSE(parse_form(c.src, f, &err)) << c.what;
        // rfind with start position 0 can match only at the very beginning, which makes it a test
        // for a prefix. Being an EXPECT, it lets the remaining cases run after one has failed.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.what << ": got \"" << err << "\"";
    }
}

}  // namespace
}  // namespace knjiga
