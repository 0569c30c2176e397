#pragma once
// The printed lists of the address book, chosen on the report window
// "aizvjest": by company name, by contact surname and by city. Each reads
// its filters from the current form (s_artiklod From, s_artikldo To,
// p_sys_date the date printed) and writes through the report engine to the
// destination named by file_name.
//
//   k_abcnaziv    key 2 (name): every card from the first name >= From on
//   k_abcprezime  key 3 (surname): every card from the first surname >= From
//   k_abcgrad     key 4 (city + name): only cards whose city begins with From
//
// Each list stops before the first card whose field (name, surname, city)
// is above To over the length of To; an empty To never stops. The comparison folds a-z to upper case, as the keys do, so cards
// typed in lower case are listed as the key order finds them. The key "*"
// ends a list at once, without its total line.
//
// Each returns 0.
#include <string>

namespace knjiga {

struct AppContext;

class AddressLists {
public:
    explicit AddressLists(AppContext& ctx);

    int k_abcnaziv();
    int k_abcprezime();
    int k_abcgrad();

    // Byte comparison of `field` with `to` over the length of `to`, letters
    // a-z folded to upper case: true when the field is above To. An empty To
    // is never passed.
    static bool beyond(const std::string& field, const std::string& to);

private:
    enum class Kind { Name, Surname, City };
    int print_list(Kind kind);
    AppContext& ctx_;
};

}  // namespace knjiga
