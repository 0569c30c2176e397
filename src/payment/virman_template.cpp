/*
 * Prints an order by scanning the template once, and writes the example template to disk.
 * print_virman reads character by character and lets read_rest finish each word; a word found in
 * kKeywords is replaced by the order's item, others are copied. All readers share the position in
 * one FILE, so read_rest and read_width push back the character that ended their word.
 */
#include "payment/virman_template.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "report/number_text.h"
#include "report/report.h"
#include "screen/embedded.h"
#include "screen/field_format.h"

namespace knjiga {

extern const EmbeddedText payment_templates[];
extern const std::size_t payment_templates_count;

namespace {

// Longer words cannot be keywords; they are copied as they are read.
constexpr std::size_t kLongestKeyword = 7;

enum class Width { AsTyped, Fixed, Money };

struct Keyword {
    const char* word;
    const char* field;
    Width width;
};

// Matching is case-sensitive. The longest word here, such as KORIST1, has kLongestKeyword
// characters; a longer one added without raising that constant would never be found, because
// read_rest copies it out first.
constexpr Keyword kKeywords[] = {
    {"TERET1", "v_teret1", Width::Fixed},   {"TERET2", "v_teret2", Width::AsTyped},
    {"TERET3", "v_teret3", Width::AsTyped}, {"ZIRO1", "v_ziro1", Width::AsTyped},
    {"SVRHA1", "v_svrha1", Width::AsTyped}, {"SVRHA2", "v_svrha2", Width::AsTyped},
    {"SVRHA3", "v_svrha3", Width::Fixed},   {"KORIST1", "v_korist1", Width::AsTyped},
    {"KORIST2", "v_korist2", Width::Fixed}, {"KORIST3", "v_korist3", Width::AsTyped},
    {"ZIRO2", "v_ziro2", Width::AsTyped},   {"DVO", "v_dvo", Width::AsTyped},
    {"NOVAC", "v_money", Width::Money},     {"RAZNO", "v_razno", Width::AsTyped},
};

// Plain ASCII ranges, independent of the locale: an accented letter ends a word and is copied byte
// by byte.
bool is_word_char(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

const Keyword* keyword(const std::string& word) {
    for (const Keyword& k : kKeywords)
        if (word == k.word) return &k;
    return nullptr;
}

// Reads the rest of a word whose first character was `first`. A word that
// could be a keyword is returned; a longer one has been written to the
// report already and *copied is set.
std::string read_rest(std::FILE* in, int first, Report& report, bool* copied) {
    std::string word(1, static_cast<char>(first));
    *copied = false;
    int c;
    while ((c = std::getc(in)) != EOF && is_word_char(c)) {
        if (*copied) {
            const char ch = static_cast<char>(c);
            report.report_write(std::string_view(&ch, 1));
        } else if (word.size() < kLongestKeyword) {
            word.push_back(static_cast<char>(c));
        } else {
            // The word is full and one more character came, so it cannot be a keyword. For
            // "KORIST12" this writes "KORIST1" and then "2"; later characters go straight out,
            // which keeps memory bounded for words of any length.
            report.report_write(word);
            const char ch = static_cast<char>(c);
            report.report_write(std::string_view(&ch, 1));
            *copied = true;
        }
    }
    if (c != EOF) std::ungetc(c, in);
    return word;
}

// The width word after a fixed-width keyword: its leading digits as a
// number, at most kMaxTemplateWidth. false when the file ended before a
// character of it was read.
bool read_width(std::FILE* in, int* width) {
    // Exactly one character is skipped, whatever it is. If the next one is not a letter or digit,
    // the width is 0.
    int c = std::getc(in);  // the separating character
    if (c == EOF) return false;
    c = std::getc(in);
    if (c == EOF) return false;
    long n = 0;
    bool digits = true;
    while (c != EOF && is_word_char(c)) {
        if (digits && c >= '0' && c <= '9') {
            // Growth stops once n passes the limit, so it never exceeds 2559 and a long row of
            // digits cannot overflow. "999" is cut to 255 below; "12ab3" gives 12, the rest being
            // read and ignored.
            if (n <= kMaxTemplateWidth) n = n * 10 + (c - '0');
        } else {
            digits = false;
        }
        c = std::getc(in);
    }
    if (c != EOF) std::ungetc(c, in);
    *width = static_cast<int>(n < kMaxTemplateWidth ? n : kMaxTemplateWidth);
    return true;
}

std::string in_columns(const std::string& text, int n) {
    std::string out = text.substr(0, static_cast<std::size_t>(n));
    out.resize(static_cast<std::size_t>(n), ' ');
    return out;
}

}  // namespace

int print_virman(std::FILE* in, const Virman& order, Report& report, std::string* message) {
    int c;
    while ((c = std::getc(in)) != EOF) {
        if (c == '$') {
            // The next byte is taken as the attribute even if it is another "$"; a "$" that ends
            // the file is dropped.
            const int attr = std::getc(in);
            if (attr == EOF) break;
            report.prn_attr(static_cast<char>(attr));
            continue;
        }
        if (!is_word_char(c)) {
            const char ch = static_cast<char>(c);
            report.report_write(std::string_view(&ch, 1));
            continue;
        }
        bool copied = false;
        const std::string word = read_rest(in, c, report, &copied);
        // Must come before the look-up: after "KORIST12" word still holds "KORIST1" and would be
        // printed again as an item.
        if (copied) continue;
        const Keyword* k = keyword(word);
        if (k == nullptr) {
            report.report_write(word);
            continue;
        }
        const std::string item = order.get(k->field);
        switch (k->width) {
            case Width::AsTyped: report.report_write(item); break;
            case Width::Money: report.report_write(money_text(read_field_double(item))); break;
            case Width::Fixed: {
                int n = 0;
                if (!read_width(in, &n)) {
                    if (message != nullptr) *message = kMsgNoWidth;
                    return 1;
                }
                report.report_write(in_columns(item, n));
                break;
            }
        }
    }
    return 0;
}

std::string_view example_template() {
    for (std::size_t i = 0; i < payment_templates_count; ++i)
        if (std::strcmp(payment_templates[i].name, "virn") == 0)
            return {payment_templates[i].bytes, payment_templates[i].size};
    return {};
}

int install_example_template(const std::string& directory) {
    const std::string path = (directory.empty() ? std::string(".") : directory) + "/" + kTemplateName;
    // O_EXCL makes the test and the creation one step, so a file that appears at the last moment
    // is not overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? 1 : -1;
    const std::string_view bytes = example_template();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // close() stands first so that the descriptor is released even after a short write. An
    // incomplete file is then removed, as the next start would otherwise find it and keep it as
    // the user's own.
    const bool ok = ::close(fd) == 0 && done == bytes.size();
    if (!ok) ::unlink(path.c_str());
    return ok ? 0 : -1;
}

}  // namespace knjiga
