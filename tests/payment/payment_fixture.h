#pragma once
// The payment orders on a fresh data directory, with the screen layer on
// an in-memory terminal, small fake look-ups into the address book and the
// documents, and disk-file reports written in the test's directory.
#include <gtest/gtest.h>

#include <string>

#include "app/lookups.h"
#include "common/area_fixture.h"
#include "common/directory_report_host.h"
#include "payment/payment_area.h"
#include "payment/virman_template.h"

namespace knjiga::test {

// The address book as the payment form sees it: one card, or a search the
// user gives up.
class FakePartners final : public PartnerLookup {
public:
    bool give_up = false;
    int searches = 0;
    std::string name = "ALFA d.o.o.", adr1 = "Ilica 1", adr2 = "10000 ZAGREB", giro = "2360000-1101234567";

    int lookup_partner(const PartnerFields&, int) override { return 0; }
    int check_partner_code(std::string*) override { return 0; }
    int choose_partner(RecordBuffer* card) override {
        ++searches;
        if (give_up) return -1;
        card->clear();
        card->set_text("k_kupdob", name);
        card->set_text("k_adr1", adr1);
        card->set_text("k_adr2", adr2);
        card->set_text("k_racun", giro);
        return 0;
    }
    int partner_by_code(std::string_view, RecordBuffer*) override { return 100; }
};

// The documents as the payment form sees them: one invoice and its total.
class FakeInvoices final : public InvoiceLookup {
public:
    bool give_up = false;
    std::string asked_type, asked_number;
    double total = 1234.565;

    int choose_invoice(RecordBuffer* header) override {
        if (give_up) return -1;
        header->clear();
        header->set_text("f_firma", "BETA TRGOVINA I USLUGE d.o.o.");
        header->set_text("f_tip", "I");
        header->set_text("f_br", "     12");
        header->set_text("f_adr1", "Riva 2");
        header->set_text("f_adr2", "21000 SPLIT");
        header->set_text("f_ziro", "2330000-1100000002");
        return 0;
    }
    int invoice_by_number(std::string_view, std::string_view, RecordBuffer*) override { return 100; }
    double doc_total(std::string_view type, std::string_view number) override {
        asked_type = type;
        asked_number = number;
        return total;
    }
};

class PaymentFixture : public AreaFixture<PaymentArea, DirectoryReportHost> {
protected:
    void SetUp() override {
        AreaFixture::SetUp();
        lookups.partner = &partners;
        lookups.invoice = &invoices;
        screen.set_clock([] { return std::time_t{1709640000}; });  // 5 March 2024
    }
    // The main menu below, then the payment form as its menu row opens it.
    void open_form() {
        ASSERT_EQ(screen.sm_form_display("cdpmm"), 0);
        ASSERT_EQ(screen.sm_form_display("vizvjest"), 0);
    }
    // Leaves the payment form for the main menu.
    void close_form() {
        screen.sm_exit();
        ASSERT_EQ(screen.current_form_name(), "cdpmm");
    }
    PaymentOrders& orders() { return area->orders(); }

    FakePartners partners;
    FakeInvoices invoices;
};

}  // namespace knjiga::test
