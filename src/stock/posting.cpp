#include "stock/posting.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/context.h"
#include "screen/screen.h"
#include "stock/doc_types.h"
#include "stock/faktur_tip.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/key_value.h"
#include "store/records.h"

namespace knjiga {

namespace {

constexpr int kDocPrefix = 8;  // type and number: the lines of one document
constexpr int kMaxLines = 60;

// The lines' figures kept by name beside the form's columns.
constexpr const char* kDetailNumbers[] = {"t_rabat", "t_malcij", "t_tbr", "t_pp", "t_zt"};
constexpr const char* kFormNumbers[] = {"t_kol", "t_cijena", "t_marza", "t_porez"};

std::string with_number(const char* format, int a, int b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

std::string with_text(const char* format, const std::string& text) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, text.c_str());
    return buf;
}

}  // namespace

bool apply_line_to_card(RecordBuffer& card, const LineFigures& line, int cls, bool foreign, int direction) {
    if (cls == 0 || (direction != 1 && direction != -1)) return false;
    const double q = line.q;
    const PostingFigures pf = posting_figures(line);
    const bool prices = !foreign && pf.has_unit_price;
    double kol = card.number("s_kol");
    if (cls > 0) {
        double avg = card.number("s_scijena");
        if (direction > 0) {
            if (prices && pf.u > card.number("s_mcijena")) card.set_number("s_mcijena", pf.u);
            if (prices && pf.a != 0.0 && kol + q != 0.0) avg = std::fabs((kol * avg + q * pf.u) / (kol + q));
            kol += q;
        } else {
            if (prices && pf.a != 0.0 && kol - q != 0.0) avg = (kol * avg - q * pf.u) / (kol - q);
            kol -= q;
        }
        card.set_number("s_scijena", avg);
        card.set_number("s_kol", kol);
        return false;
    }
    const bool minus = direction > 0 && kol < q;
    card.set_number("s_kol", kol - direction * q);
    card.set_number("s_promtg", card.number("s_promtg") + direction * q);
    return minus;
}

std::string goes_minus_text(const std::string& article_name) { return with_text(kMsgGoesMinus, article_name); }

StockPosting::StockPosting(AppContext& ctx, FakturTip& faktur_tip)
    : ctx_(ctx), faktur_tip_(faktur_tip), card_(find_record("sklad")), line_(find_record("trans")) {}

int StockPosting::card_key() const {
    const int no = ctx_.file_defs[static_cast<std::size_t>(kSklad)].file_no;
    return no < 0 ? -1 : no + 1;
}

int StockPosting::card_file() const { return ctx_.file_defs[static_cast<std::size_t>(kSklad)].file_no; }

int StockPosting::trans_file() const { return ctx_.file_defs[static_cast<std::size_t>(kTrans)].file_no; }

int StockPosting::read_card(const std::string& name) {
    const int key = card_key();
    if (key < 0) return kIsamBadNumber;
    card_.clear();
    card_.set_text("s_artikl", name);
    unsigned char value[kMaxKeyLength + 4] = {};
    if (ctx_.isam.isam_make_key(key, card_.data(), value) <= 0) return kIsamBadArgument;
    return ctx_.isam.isam_get_eq(key, value, card_.data());
}

int StockPosting::post_f_trans(const RecordBuffer& old_header, const RecordBuffer& header,
                               const std::vector<RecordBuffer>& lines) {
    const int rc = undo_lines(old_header);
    if (rc != 0) return rc;
    return write_lines(header, lines);
}

int StockPosting::undo_lines(const RecordBuffer& old) {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    bool valid = false;
    const int cls = stock_direction(old.text("f_tip"), &valid);
    if (!valid) {
        s.sm_message(kMsgBadType);
        return -1;
    }
    const int file = trans_file();
    if (file < 0) return kIsamBadNumber;
    const int key = file + 1;
    const bool foreign = !old.text("f_valuta").empty();
    line_.clear();
    line_.set_text("t_tip", old.text("f_tip"));
    line_.set_text("t_br", old.text("f_br"));
    unsigned char value[kMaxKeyLength + 4] = {};
    if (isam.isam_make_key(key, line_.data(), value) <= 0) return kIsamBadArgument;
    int rc = isam.isam_get_ge_prefix(key, value, line_.data(), kDocPrefix);
    while (rc == kIsamOk) {
        const std::string name = line_.text("t_artikl");
        if (cls != 0) {
            const int found = read_card(name);
            if (found != kIsamOk) {
                s.sm_message(with_text(kMsgNoArticle, name));
            } else {
                apply_line_to_card(card_, line_figures(line_), cls, foreign, -1);
                if (isam.isam_rewrite(card_file(), card_.data()) != kIsamOk) {
                    s.sm_message(kMsgCardWrite);
                    return kIsamIoError;
                }
            }
        }
        // The set's line is the current record of trans again after the
        // card was read from another file.
        const int del = isam.isam_delete(file);
        if (del != kIsamOk) {
            s.sm_message(with_number(kMsgLineDelete, del, 0));
            return del;
        }
        rc = isam.isam_next_in_set(key, line_.data());
    }
    return 0;
}

int StockPosting::write_lines(const RecordBuffer& header, const std::vector<RecordBuffer>& lines) {
    Screen& s = ctx_.screen;
    Isam& isam = ctx_.isam;
    faktur_tip_.set(header.text("f_tip"));
    bool valid = false;
    const int cls = stock_direction(header.text("f_tip"), &valid);
    if (!valid) {
        s.sm_message(kMsgBadType);
        return -1;
    }
    const int file = trans_file();
    if (file < 0) return kIsamBadNumber;
    const bool foreign = !header.text("f_valuta").empty();
    int i = 0;
    for (const RecordBuffer& line : lines) {
        ++i;
        const std::string name = line.text("t_artikl");
        if (cls != 0) {
            if (read_card(name) != kIsamOk) {
                s.sm_message(with_text(kMsgNoArticle, name));
            } else {
                if (apply_line_to_card(card_, line_figures(line), cls, foreign, 1))
                    s.sm_message(goes_minus_text(card_.text("s_artikl")));
                if (isam.isam_rewrite(card_file(), card_.data()) != kIsamOk) {
                    s.sm_message(kMsgCardWrite);
                    return kIsamIoError;
                }
            }
        }
        const int rc = isam.isam_add(file, line.data());
        if (rc != kIsamOk) {
            s.sm_message(with_number(kMsgLineAdd, rc, i));
            return rc;
        }
    }
    return 0;
}

std::vector<RecordBuffer> StockPosting::form_lines(const RecordBuffer& header, int* unnamed_row) {
    Screen& s = ctx_.screen;
    std::vector<RecordBuffer> out;
    if (unnamed_row != nullptr) *unnamed_row = 0;
    int rows = s.sm_max_occ("t_artikl");
    if (rows <= 0 || rows > kMaxLines) rows = kMaxLines;
    for (int occ = 1; occ <= rows; ++occ) {
        std::string name;
        s.sm_field_get_occ(name, "t_artikl", occ);
        if (name.empty()) {
            if (unnamed_row != nullptr && *unnamed_row == 0) {
                for (const char* f : kFormNumbers)
                    if (s.sm_field_double(f, occ) != 0.0) *unnamed_row = occ;
            }
            continue;
        }
        RecordBuffer t(find_record("trans"));
        t.set_text("t_artikl", name);
        t.set_text("t_tip", header.text("f_tip"));
        t.set_text("t_br", header.text("f_br"));
        t.set_text("t_valuta", header.text("f_valuta"));
        t.set_text("t_firma", header.text("f_firma"));
        t.data()[t.desc().find("t_rbr")->offset] = static_cast<unsigned char>(out.size() + 1);
        std::string date;
        s.sm_field_get_occ(date, "t_date", occ);
        t.set_text("t_date", date.empty() ? header.text("f_date") : date);
        std::string unit;
        s.sm_field_get_occ(unit, "t_jm", occ);
        t.set_text("t_jm", unit);
        for (const char* f : kFormNumbers) t.set_number(f, s.sm_field_double(f, occ));
        for (const char* f : kDetailNumbers) t.set_number(f, s.sm_field_double(f, occ));
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace knjiga
