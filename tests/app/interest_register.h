#pragma once
// A small register with lines for the tests of the pattern: interest
// calculations (header kamate, lines ktrans) on a form of their own, with
// each line's base moving the debit of account 1200 in fsklad. The whole
// declaration is interest_def(); the rest is what the tests watch.
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/function_registry.h"
#include "app/register.h"
#include "app/work_area.h"
#include "screen/screen.h"
#include "store/file_defs.h"
#include "store/isam.h"
#include "store/isam_codes.h"
#include "store/key_value.h"

namespace knjiga::test {

inline constexpr const char* kInterestForm = R"(form tkam 7 60
entry init_tkam
screen
|Broj: _______  Firma: ______________________________
|Racun    Osnovica
|_______  ____________
|
|
|
|
fields
ka_br
ka_firma
t_fbr       occ=3 maxocc=5 scroll=lines
t_osnovica  occ=3 maxocc=5 scroll=lines edit=numeric right currency="n rn2yy"
end
)";

inline constexpr const char* kInterestCriteria = R"(form tkam_s 2 30
screen
|Trazenje
|Broj: _______
fields
kk_br
end
)";

inline constexpr const char* kInterestList = R"(form tkam_c 6 50
screen
|Trazenje
|_______ ______________________________
|
|
|
|
fields
kk_br_a     occ=5 maxocc=7 scroll=r menu
kk_firma_a  occ=5 maxocc=7 scroll=r protect
end
)";

// The account whose debit the lines move: each line adds its base.
inline constexpr const char* kInterestAccount = "1200";

inline RegisterDef interest_def() {
    RegisterDef s;
    s.file_pos = kKamate;
    s.record_name = "kamate";
    s.unique_key = 2;  // ka_br
    s.start = {.last = true};
    s.criteria_form = "tkam_s";
    s.list_form = "tkam_c";
    s.criteria = {{"kk_br", "ka_br", 0}};
    s.columns = {{"kk_br_a", "ka_br"}, {"kk_firma_a", "ka_firma"}};
    s.choice_column = "kk_br_a";
    s.choice_field = "ka_br";
    s.choice_key = 2;
    s.msg_duplicate_add = s.msg_duplicate_edit = "Broj vec postoji";
    s.lines.file_pos = kKtrans;
    s.lines.record_name = "ktrans";
    s.lines.link = {{"ka_br", "ka_br"}};
    s.lines.copied = {{"ka_tip", "ka_tip"}};
    s.lines.capacity = 5;
    s.lines.filled_by = "t_fbr";
    return s;
}

class Interest : public Register {
public:
    explicit Interest(AppContext& ctx) : Register(ctx, interest_def()) {}
    std::vector<std::string> effects;  // "+F1", "-F1", ... in the order applied
    std::string fail_on;               // an invoice whose +1 fails

protected:
    bool before_save(Entry, RecordBuffer& header) override {
        header.set_text("ka_tip", "K");
        return true;
    }
    bool check_line(Entry, int row, RecordBuffer& line) override {
        if (line.text("t_fbr") != "LOSE") return true;
        ctx_.screen.sm_message("Los racun");
        ctx_.screen.sm_field_goto_occ("t_fbr", row);
        return false;
    }
    int apply_line(const RecordBuffer& line, int sign) override {
        effects.push_back((sign > 0 ? "+" : "-") + line.text("t_fbr"));
        if (sign > 0 && line.text("t_fbr") == fail_on) return kIsamIoError;
        const int file = ctx_.file_defs[kFsklad].file_no;
        RecordBuffer acc(find_record("fsklad"));
        acc.set_text("s_konto", kInterestAccount);
        std::vector<unsigned char> key(kMaxKeyLength + 4, 0);
        ctx_.isam.isam_make_key(file + 1, acc.data(), key.data());
        const int rc = ctx_.isam.isam_get_eq(file + 1, key.data(), acc);
        if (rc != kIsamOk) return rc;
        acc.set_number("s_dug", acc.number("s_dug") + sign * line.number("t_osnovica"));
        return ctx_.isam.isam_rewrite(file, acc);
    }
};

// The test register's work area: its forms, its seven commands, and its
// start-up position (the last calculation by firm).
class InterestArea : public WorkArea {
public:
    explicit InterestArea(AppContext& ctx) : reg_(ctx) {}
    std::string name() const override { return "interest test"; }
    void register_functions(FunctionRegistry& registry) override { register_commands(registry, reg_, "tkam"); }
    std::span<const EmbeddedText> forms() const override {
        static const EmbeddedText texts[] = {{"tkam", kInterestForm, std::strlen(kInterestForm)},
                                             {"tkam_s", kInterestCriteria, std::strlen(kInterestCriteria)},
                                             {"tkam_c", kInterestList, std::strlen(kInterestList)}};
        return texts;
    }
    void on_files_opened() override { reg_.position_at_start(); }
    Interest& reg() { return reg_; }

private:
    Interest reg_;
};

}  // namespace knjiga::test
