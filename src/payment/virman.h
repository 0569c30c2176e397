#pragma once
// The record "virman": the items of the last payment order printed in this
// run. It lives only in memory (in the payment module) and starts empty;
// the form vizvjest is filled from it when it opens and copied into it
// when an order is printed.
#include <array>
#include <string>
#include <string_view>

namespace knjiga {

class Screen;

class Virman {
public:
    // The form fields the record holds, in form order.
    static constexpr std::array<std::string_view, 17> kFields = {
        "v_teret1", "v_teret2", "v_teret3", "v_ziro1",   "v_svrha1",  "v_svrha2", "v_svrha3", "v_korist1", "v_korist2",
        "v_korist3", "v_ziro2", "v_dvo",    "v_model", "v_namjena", "v_money",  "v_mjesto", "v_razno",
    };

    // The item's text; "" for a name the record does not hold.
    std::string get(std::string_view field) const;
    // Sets an item (ignored for a name the record does not hold).
    void set(std::string_view field, std::string value);

    // The record from / into the current form, field by field. The two
    // accounts are kept as stored (an IBAN without blanks) and shown in
    // groups of four (app/account_fields.h).
    void from_form(Screen& screen);
    void to_form(Screen& screen) const;

private:
    static int index(std::string_view field);
    std::array<std::string, kFields.size()> items_{};
};

}  // namespace knjiga
