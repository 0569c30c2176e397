/*
 * Copies a description file to the report, replacing keywords with values of the displayed
 * invoice. print_faktur asks for the file's letter, opens the report, then gives a
 * DescriptionPrinter the stored header, a callback that reads rows from the form, and the
 * e-invoice figures. run makes row 1 current before it reads a byte. Every NOVIRED that finds a
 * line makes that row current, which adds it to the totals and tariff slots, so a total keyword
 * prints what has been added up by its place in the file.
 */
#include "stock/invoice_print.h"

#include <cmath>
#include <cstring>

#include "app/context.h"
#include "app/lookups.h"
#include "app/messages.h"
#include "text/rounding.h"
#include "report/report.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "stock/documents.h"
#include "stock/report_params.h"

namespace knjiga {

namespace {

// No keyword is longer; a longer word is written out as it is read.
constexpr std::size_t kLongestKeyword = 11;

// Compares ASCII ranges directly, so the locale has no influence, and EOF and the high bytes of
// other code pages come out false.
bool is_alnum(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// After Long, `word` holds only the first 11 characters and the text has already gone to `echo`,
// so the caller must not write it again.
enum class Run { End, Word, Long };

// Reads a run of letters and digits (a word). A word of up to
// kLongestKeyword characters is kept in `word`; a longer one can be no
// keyword and is written to `echo` (when given) as it is read, so a word
// of any length costs no memory. The first other byte is pushed back.
// End: the file ended before any byte.
Run read_run(std::FILE* in, std::string& word, Report* echo) {
    word.clear();
    int c = std::getc(in);
    if (c == EOF) return Run::End;
    bool long_word = false;
    while (c != EOF && is_alnum(c)) {
        // Tested before a character is added, so exactly 11 still make a Word. In a 13-letter word
        // the 12th letter sends the first 11 out together; the 12th and 13th follow singly.
        if (!long_word && word.size() == kLongestKeyword) {
            long_word = true;
            if (echo != nullptr) echo->report_write(word);
        }
        if (long_word) {
            const char ch = static_cast<char>(c);
            if (echo != nullptr) echo->report_write(std::string_view(&ch, 1));
        } else {
            word.push_back(static_cast<char>(c));
        }
        c = std::getc(in);
    }
    // One byte of pushback is all ungetc guarantees. It suffices because the byte run pushed back
    // has been read again by now.
    if (c != EOF) std::ungetc(c, in);
    return long_word ? Run::Long : Run::Word;
}

// The width after ARTIKL: the next word, its leading decimal digits (0 for
// none), held at kMaxWidth. False at the end of the file.
bool read_width(std::FILE* in, int* width) {
    int c = std::getc(in);
    if (c == EOF) return false;
    long w = 0;
    bool digits = true;
    while (c != EOF && is_alnum(c)) {
        // The first letter ends the number but not the word: "12x5" is consumed whole and gives
        // 12.
        if (c < '0' || c > '9') digits = false;
        if (digits) w = w * 10 + (c - '0');
        // Held inside the loop so that a long row of digits cannot overflow: from 255 the next
        // step reaches 2559 at most and drops back to 255.
        if (w > DescriptionPrinter::kMaxWidth) w = DescriptionPrinter::kMaxWidth;
        c = std::getc(in);
    }
    if (c != EOF) std::ungetc(c, in);
    *width = static_cast<int>(w);
    return true;
}

}  // namespace

// NOVIRED advances occ_ even when it finds no line, so after the last line occ_ stands on an empty
// row or on 61. The limit is tested first, so row 61 is not asked for.
bool DescriptionPrinter::past_last_line() {
    InvoiceLine probe;
    return occ_ > kLines || !lines_(occ_, &probe);
}

DescriptionPrinter::DescriptionPrinter(Report& report, InvoiceHeader header, InvoiceLines lines, IssuedTotals issued)
    : r_(report), header_(std::move(header)), lines_(std::move(lines)), issued_(issued) {}

// Must run once per row, since each call adds to the totals. line_ is reset first, so an empty row
// 1 yields zero amounts instead of leftovers.
void DescriptionPrinter::make_current(int occ) {
    line_ = InvoiceLine{};
    const bool present = lines_ && lines_(occ, &line_);
    const LineFigures& l = line_.f;
    Amounts& a = a_;
    // With q 2, c 100, z 5, r 10, m 20, p 25, f 1: n = 200, g = 210, d = 21, h = 189, o = 37.8, t
    // = 56.7 + 2 = 58.7.
    a.n = l.q * l.c;
    a.g = l.z * l.q + a.n;
    a.d = a.g * l.r / 100.0;
    a.h = a.g - a.g * l.r / 100.0;
    a.o = a.h * l.m / 100.0;
    a.t = (a.h + a.o) * l.p / 100.0 + l.q * l.f;
    // For those figures T1 and T5 grow by 189, T3 by 226.80 and T4 by 285.50, so MxUKUPNO gains
    // 37.80 and PxUKUPNO 58.70. Only g is added without round2.
    t_[1] += round2(a.h);
    t_[2] += a.g;
    t_[3] += round2(a.h + a.o);
    t_[4] += round2(a.h + a.o + a.t);
    t_[5] += round2(a.h);
    t_[6] += round2(a.d);
    if (!present) return;  // an empty first row adds nothing to the recapitulation
    // Tariffs 3.1 and 3.2 share the slot of tariff 3.
    const double tariff = std::floor(line_.tbr);
    const double tax = (a.h + a.o) * l.p / 100.0, fixed = l.q * l.f;
    for (Slot& s : slots_) {
        // Slots fill from the front without gaps, so the first unused one proves that no later
        // slot holds this tariff.
        if (s.used && s.tariff != tariff) continue;
        if (s.used) {
            s.tax += tax;
            s.fixed += fixed;
            s.total += a.t;
        } else {
            s = Slot{true, tariff, tax, fixed, a.t};
        }
        return;
    }
    // Every slot holds another tariff: the line is not recapitulated.
}

void DescriptionPrinter::slot_value(int which) {
    // slot_ may equal kSlots after enough NOVITARIFNI words, so the bound has to be tested before
    // the array is indexed.
    if (slot_ >= kSlots || !slots_[slot_].used) {
        r_.report_out("%11.11s", "");
        return;
    }
    const Slot& s = slots_[slot_];
    switch (which) {
        case 0: r_.report_out("%3.0lf", s.tariff); break;
        case 1: r_.report_out("%11.2lf", s.tax); break;
        case 2: r_.report_out("%11.2lf", s.fixed); break;
        default: r_.report_out("%11.2lf", s.total); break;
    }
}

bool DescriptionPrinter::keyword(const std::string& w) {
    const LineFigures& l = line_.f;
    const Amounts& a = a_;
    // The tiny addition keeps a row of quantity 0 from dividing by zero: its amounts are 0, so its
    // unit prices print as 0.00. For quantity 2 the change is far below the two printed decimals.
    const double q = l.q + 0.000000001;
    // Header.
    const std::string* text = w == "BROJ"       ? &header_.br
                              : w == "TIP"      ? &header_.tip
                              : w == "NAZIV"    ? &header_.firma
                              : w == "DATUM"    ? &header_.date
                              : w == "ADRESA1"  ? &header_.adr1
                              : w == "ADRESA2"  ? &header_.adr2
                              : w == "BRDOK"    ? &header_.dokum_cd
                              : w == "NAPOMENA" ? &header_.rem
                              : w == "ZIRO"     ? &header_.ziro
                                                : nullptr;
    if (text != nullptr) {
        r_.report_write(*text);
        return true;
    }
    // The three totals that have an e-invoice counterpart switch to it only when past_last_line is
    // true. Higher up in the file they still print the running sum, because the issued figures
    // cover the whole document.
    if (w == "RBR") r_.report_out("%4d", occ_);
    else if (w == "KOL") r_.report_out("%8.3lf", l.q);
    else if (w == "JM") r_.report_out("%-5.5s", line_.jm.c_str());
    else if (w == "CIJENA") r_.report_out("%9.2lf ", l.c);
    else if (w == "CIJENAxM") r_.report_out("%9.2lf ", (a.h + a.o) / q);
    else if (w == "CIJENAxMP") r_.report_out("%9.2lf ", (a.h + a.o + a.t) / q);
    else if (w == "CIJENAxP") r_.report_out("%9.2lf ", (a.h + a.t) / q);
    else if (w == "VRIJEDxC") r_.report_out("%11.2lf ", a.h);
    else if (w == "VRIJEDxCM") r_.report_out("%11.2lf ", a.h + a.o);
    else if (w == "VRIJEDxCMP") r_.report_out("%11.2lf ", a.h + a.o + a.t);
    else if (w == "MARZA") r_.report_out("%5.1lf", l.m);
    else if (w == "RABAT") r_.report_out("%5.1lf", l.r);
    else if (w == "ZT") r_.report_out("%5.1lf", l.z);
    else if (w == "POREZ" || w == "P1") r_.report_out("%5.2lf", l.p);
    else if (w == "PP") r_.report_out("%6.2lf", l.f);
    else if (w == "IZNOSP") r_.report_out("%9.2lf ", a.t);
    else if (w == "TARIFNI") r_.report_out("%4.1lf", line_.tbr);
    else if (w == "UKUPNO") r_.report_out("%12.2lf ", t_[1]);
    else if (w == "UKUPNOxN") r_.report_out("%12.2lf ", t_[2]);
    else if (w == "UKUPNOxCM") r_.report_out("%12.2lf ", issued_.issued && past_last_line() ? issued_.without_tax : t_[3]);
    else if (w == "UKUPNOxCMP") r_.report_out("%12.2lf ", issued_.issued && past_last_line() ? issued_.payable : t_[4]);
    else if (w == "MxUKUPNO") r_.report_out("%12.2lf ", t_[3] - t_[5]);
    else if (w == "RxUKUPNO") r_.report_out("%12.2lf ", t_[6]);
    else if (w == "PxUKUPNO") r_.report_out("%12.2lf ", issued_.issued && past_last_line() ? issued_.tax : t_[4] - t_[3]);
    else if (w == "NOVITARIFNI") {
        // slot_ starts at 0, so the first tariff prints before any NOVITARIFNI. At 50 it stops
        // moving and the slot keywords print blanks.
        if (slot_ < kSlots) ++slot_;
    } else if (w == "TARIFNIN") slot_value(0);
    else if (w == "TARIFNI1U") slot_value(1);
    else if (w == "TARIFNI2U") slot_value(2);
    else if (w == "TARIFNIU") slot_value(3);
    else if (w == "KRAJRED") {
    } else return false;
    // NOVITARIFNI and a KRAJRED met outside skipping print nothing but still count as keywords;
    // returning false would put the word itself on the page.
    return true;
}

std::string DescriptionPrinter::run(std::FILE* in) {
    make_current(1);
    std::string word;
    bool skipping = false;  // past the last line: up to KRAJRED
    for (;;) {
        const int c = std::getc(in);
        if (c == EOF) break;
        if (is_alnum(c)) {
            // Put back so that read_run sees the word from its first letter.
            std::ungetc(c, in);
            // Without an echo, long words inside the skipped part are dropped too.
            const Run run = read_run(in, word, skipping ? nullptr : &r_);
            if (skipping) {
                // KRAJRED itself is not written; copying resumes with the byte after it. If it
                // never comes, the rest of the file is skipped.
                if (run == Run::Word && word == "KRAJRED") skipping = false;
                continue;
            }
            if (run == Run::Long) continue;  // already written
            if (word == "NOVIRED") {
                occ_ = occ_ <= kLines ? occ_ + 1 : kLines + 1;
                InvoiceLine probe;
                // The row is probed before it becomes current, so at the end line_, the amounts
                // and the totals stay those of the last line. With three lines, the third NOVIRED
                // sets occ_ to 4, finds nothing and starts skipping.
                if (occ_ > kLines || !lines_ || !lines_(occ_, &probe))
                    skipping = true;
                else
                    make_current(occ_);
                continue;
            }
            if (word == "ARTIKL") {
                // The byte after the keyword is skipped; the word after it
                // is the width.
                int width = 0;
                if (std::getc(in) == EOF || !read_width(in, &width)) return kMsgNoWidth;
                // Cut, then padded to the exact width so that columns line up: "Papir A4" gives
                // "Papir" at width 5 and gets two blanks at width 10. Width 0 writes nothing.
                std::string name = line_.artikl.substr(0, static_cast<std::size_t>(width));
                name.resize(static_cast<std::size_t>(width), ' ');
                r_.report_write(name);
                continue;
            }
            if (!keyword(word)) r_.report_write(word);
            continue;
        }
        // Also drops "$", so a skipped row template switches no print attribute.
        if (skipping) continue;
        if (c == '$') {
            const int attr = std::getc(in);
            if (attr == EOF) break;
            r_.prn_attr(static_cast<char>(attr));
            continue;
        }
        const char ch = static_cast<char>(c);
        r_.report_write(std::string_view(&ch, 1));
    }
    return {};
}

// --- the document form ---------------------------------------------------------------

InvoicePrint::InvoicePrint(AppContext& ctx, Documents& documents, LinePricing& pricing)
    : ctx_(ctx), documents_(documents), pricing_(pricing) {}

bool InvoicePrint::form_line(int occ, InvoiceLine* line) {
    Screen& s = ctx_.screen;
    if (occ < 1 || occ > DescriptionPrinter::kLines) return false;
    s.sm_field_get_occ(line->artikl, "t_artikl", occ);
    // A name of blanks alone counts as no line. On false only artikl has been written, so the
    // caller must have reset the figures itself.
    if (line->artikl.find_first_not_of(' ') == std::string::npos) return false;
    s.sm_field_get_occ(line->jm, "t_jm", occ);
    line->f = pricing_.form_line(occ);
    line->tbr = s.sm_field_double("t_tbr", occ);
    return true;
}

int InvoicePrint::print_faktur() {
    Screen& s = ctx_.screen;
    std::string type;
    s.sm_field_get(type, "f_tip");
    if (s.sm_window_open("getdsc", 21, 1) != 0) return 0;
    s.sm_field_put("dsc_def", type.substr(0, 1));
    s.load_keyset(keyset_entry());
    int key = s.sm_form_input();
    while (key != key::XMIT && key != key::EXIT) key = s.sm_form_input();
    // Restored before the key is examined, so leaving with EXIT also gets the normal keys back.
    s.load_keyset(keyset_normal());
    std::string letter;
    s.sm_field_get(letter, "dsc_def");
    s.sm_window_close();
    if (key == key::EXIT) return 0;

    // One ASCII letter names the file: nothing the user types can reach
    // another path.
    if (letter.size() != 1 || !is_alnum(static_cast<unsigned char>(letter[0])) ||
        (letter[0] >= '0' && letter[0] <= '9')) {
        s.sm_message("DSC identifikator je jedno slovo (A do Z).");
        return 0;
    }
    // The letter's case is kept: "R" opens racun_R.dsc, "r" racun_r.dsc.
    const std::string name = "racun_" + letter + ".dsc";
    const std::string path = ctx_.directory == "." ? name : ctx_.directory + "/" + name;

    Report& r = ctx_.report;
    if (!open_report(r, s)) return 1;
    // Binary mode, so line ends and bytes of other code pages reach the report unchanged.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        const std::string msg = format_bounded(kMessageMax, error_texts[kErrOpenFile], stored_text(name).c_str());
        // The report was opened before the description file, so this way out has to close it as
        // well.
        r.report_close();
        s.sm_message(msg);
        return 0;
    }

    const RecordBuffer& h = documents_.main();
    // The values are matched by position and must follow the member order of InvoiceHeader.
    InvoiceHeader header{h.text("f_br"),   h.text("f_tip"),      h.text("f_firma"), h.text("f_date"), h.text("f_adr1"),
                         h.text("f_adr2"), h.text("f_dokum_cd"), h.text("f_rem"),   h.text("f_ziro")};
    // Without an e-invoice lookup `issued` stays false and the totals are the sums of the lines.
    IssuedTotals issued;
    if (ctx_.lookups.einvoice != nullptr)
        issued.issued = ctx_.lookups.einvoice->issued_totals(h.text("f_tip"), h.text("f_br"), &issued.without_tax,
                                                             &issued.tax, &issued.payable);
    DescriptionPrinter printer(r, std::move(header),
                               [this](int occ, InvoiceLine* line) { return form_line(occ, line); }, issued);
    // A missing ARTIKL width only ends the copy: what was written before it stays in the report,
    // and the message waits until both files are closed.
    const std::string message = printer.run(in);
    std::fclose(in);
    r.report_close();
    if (!message.empty()) s.sm_message(message);
    return 0;
}

}  // namespace knjiga
