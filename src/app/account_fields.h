#pragma once
// The account and OIB fields of the forms: what they accept, how an IBAN
// is shown and stored, and the field functions that check them.
//
// An account field (the partner's giro account k_racun, the document's
// f_ziro, the interest calculation's ka_ziro, the payment order's v_ziro1
// and v_ziro2) takes
//   an IBAN            two letters first: it must pass ISO 13616 mod 97;
//                      shown in groups of four, stored without blanks
//   an old giro number the 7-digit bank code, a dash and the 10-digit
//                      account ("2360000-1101234567"), kept as typed; its
//                      parts' ISO 7064 MOD 11,10 check digits decide
//                      whether the conversion run makes it an IBAN (a card
//                      stored with a failing one can still be edited)
//   anything else      kept as typed (a foreign account of another form)
// An OIB field takes eleven digits whose last is their MOD 11,10 check digit.
//
// Field functions (registered by the application frame):
//   check_account  exit function of an account field: refuses an IBAN
//                  with a wrong check digit, or not of an IBAN's shape,
//                  with its message; a good IBAN
//                  is shown again in groups of four
//   check_oib      exit function of an OIB field
// Both do nothing on entry and accept an empty field.
#include <optional>
#include <string>
#include <string_view>

namespace knjiga {

class Screen;

enum class AccountKind {
    Empty,
    Iban,
    OldGiro,
    Other,
    IbanMalformed,  // two letters first, but not an IBAN's shape
    IbanCheck,      // an IBAN's shape whose check digits are wrong
    GiroCheck,      // an old giro number whose bank code or account fails (accepted)
};

inline constexpr const char* kMsgIbanCheck = "Kontrolni broj IBAN-a nije ispravan.";
inline constexpr const char* kMsgIbanMalformed = "IBAN nije potpun ili ima nedozvoljene znakove.";
inline constexpr const char* kMsgOibCheck = "Kontrolni broj OIB-a nije ispravan.";
inline constexpr const char* kMsgOibLength = "OIB ima tocno 11 znamenaka.";

AccountKind account_kind(std::string_view text);
// The message refusing an account of that kind; nullptr when it is accepted.
const char* account_refusal(AccountKind kind);

// The parts of an old giro number ("2360000-1101234567", blanks around
// allowed): bank code and account; nullopt when the text is not of that form.
struct GiroParts {
    std::string bank_code, account;
};
std::optional<GiroParts> old_giro_parts(std::string_view text);

// The record fields that hold an account.
bool is_account_field(std::string_view field);
// A stored account as the form shows it (an IBAN in groups of four).
std::string account_shown(std::string_view stored);
// A typed account as it is stored (an IBAN without blanks, in capitals).
std::string account_stored(std::string_view typed);

// The message refusing an OIB; nullptr for a good or empty one.
const char* oib_refusal(std::string_view text);

// The field functions (flags as the screen layer passes them). Return 0,
// or 1 when the field is refused (the message shown).
int check_account_field(Screen& screen, int field_no, const std::string& text, int flags);
int check_oib_field(Screen& screen, const std::string& text, int flags);

}  // namespace knjiga
