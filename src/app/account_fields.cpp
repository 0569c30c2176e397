/*
 * Classifies the text of bank account and OIB fields, and turns the result into a message or a
 * tidied value. account_kind is the centre: the refusal, the shown and stored forms and the field
 * check all rest on its answer. The field checks act only on validation calls and return 1 when
 * they have shown a refusal, 0 otherwise.
 */
#include "app/account_fields.h"

#include "app/identifiers.h"
#include "text/text.h"
#include "screen/screen.h"

namespace knjiga {

namespace {

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// An IBAN shape whose check digits are the only fault: some pair of check
// digits makes it valid.
bool iban_shape(const std::string& compact) {
    // Positions 2 and 3 are overwritten below, so they must exist; the text must also come without
    // its grouping blanks, or those positions would not be the check digits.
    if (compact.size() < 5) return false;
    std::string probe = compact;
    // Tries 00 to 99 in turn; d = 7 writes '0' and '7'. One hit shows that the length and the
    // remaining characters are acceptable.
    for (int d = 0; d < 100; ++d) {
        probe[2] = static_cast<char>('0' + d / 10);
        probe[3] = static_cast<char>('0' + d % 10);
        if (iban_valid(probe)) return true;
    }
    return false;
}

bool validation_call(int flags) { return (flags & 0x80) == 0; }

}  // namespace

std::optional<GiroParts> old_giro_parts(std::string_view text) {
    const std::string t = trimmed(text);
    const auto dash = t.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string bank = trimmed(std::string_view(t).substr(0, dash));
    const std::string account = trimmed(std::string_view(t).substr(dash + 1));
    // The split is at the first dash, so a second one falls into the account part and fails the
    // digit test. Blanks around the dash are accepted, since both parts were trimmed.
    if (bank.size() != 7 || account.size() != 10 || !all_decimal_digits(bank) || !all_decimal_digits(account)) return std::nullopt;
    return GiroParts{bank, account};
}

AccountKind account_kind(std::string_view text) {
    const std::string t = trimmed(text);
    if (t.empty()) return AccountKind::Empty;
    // Two leading letters settle the matter as an IBAN, right or wrong, so such text never reaches
    // the old giro test.
    if (t.size() >= 2 && letter(t[0]) && letter(t[1])) {
        if (iban_valid(t)) return AccountKind::Iban;
        return iban_shape(iban_compact(t)) ? AccountKind::IbanCheck : AccountKind::IbanMalformed;
    }
    if (auto parts = old_giro_parts(t))
        return mod11_10_valid(parts->bank_code) && mod11_10_valid(parts->account) ? AccountKind::OldGiro
                                                                                  : AccountKind::GiroCheck;
    return AccountKind::Other;
}

const char* account_refusal(AccountKind kind) {
    // Only the two IBAN faults are refused. GiroCheck and Other give nullptr, so an old number
    // with wrong check digits can still be entered.
    switch (kind) {
    case AccountKind::IbanCheck: return kMsgIbanCheck;
    case AccountKind::IbanMalformed: return kMsgIbanMalformed;
    default: return nullptr;
    }
}

bool is_account_field(std::string_view field) {
    return field == "k_racun" || field == "f_ziro" || field == "ka_ziro";
}

std::string account_shown(std::string_view stored) {
    return account_kind(stored) == AccountKind::Iban ? iban_grouped(stored) : std::string(stored);
}

// The counterpart of account_shown: a valid IBAN is grouped for the screen and compacted for the
// record, while other text passes both ways unchanged, outer blanks included.
std::string account_stored(std::string_view typed) {
    return account_kind(typed) == AccountKind::Iban ? iban_compact(trimmed(typed)) : std::string(typed);
}

// Empty text is accepted, so the field may stay blank. Length and digits are tested before the
// check digit, giving each fault its own message.
const char* oib_refusal(std::string_view text) {
    const std::string t = trimmed(text);
    if (t.empty()) return nullptr;
    if (t.size() != 11 || !all_decimal_digits(t)) return kMsgOibLength;
    return oib_valid(t) ? nullptr : kMsgOibCheck;
}

int check_account_field(Screen& screen, int field_no, const std::string& text, int flags) {
    if (!validation_call(flags)) return 0;
    const AccountKind kind = account_kind(text);
    if (const char* refusal = account_refusal(kind)) {
        screen.sm_message(refusal);
        return 1;
    }
    if (kind == AccountKind::Iban) {
        const std::string shown = iban_grouped(text);
        // Written only when the grouping changes something, so a field already in the shown form
        // is left alone.
        if (shown != text) screen.sm_field_put_no(field_no, shown);
    }
    return 0;
}

int check_oib_field(Screen& screen, const std::string& text, int flags) {
    if (!validation_call(flags)) return 0;
    if (const char* refusal = oib_refusal(text)) {
        screen.sm_message(refusal);
        return 1;
    }
    return 0;
}

}  // namespace knjiga
