#pragma once
// The address book's work area: the partner register (address_book.h) and
// its lists (address_lists.h), their forms (kupdob, fkupdobs, fkupdobc,
// aizvjest) and their registered functions:
//
//   control  add_kupdob edit_kupdob prev_kupdob next_kupdob delete_kupdob
//            find_kupdob ("^find_kupdob NO_OUTPUT" only selects)
//            k_abcnaziv k_abcprezime k_abcgrad
//   screen   init_kupdob
//   field    update_kupdob_cd  entry function of k_kupdob_cd
//            update_kupdob     exit function of the invoice's f_firma
//
// The module owns the fkupdob buffers and browse key. Other areas reach the
// partners only through the PartnerLookup it offers (app/lookups.h).
#include <span>
#include <string>
#include <vector>

#include "address/address_book.h"
#include "address/address_lists.h"
#include "app/context.h"
#include "app/work_area.h"

namespace knjiga {

class AddressArea : public WorkArea {
public:
    explicit AddressArea(AppContext& ctx);

    std::string name() const override { return "address"; }
    void register_functions(FunctionRegistry& registry) override;
    std::span<const EmbeddedText> forms() const override;
    // The address book as the PartnerLookup.
    void offer_lookups(Lookups& lookups) override;
    // The first card in code order; browse_key key 1.
    void on_files_opened() override;

    AddressBook& book() { return book_; }
    AddressLists& lists() { return lists_; }

private:
    AppContext& ctx_;
    AddressBook book_;
    AddressLists lists_;
};

}  // namespace knjiga
