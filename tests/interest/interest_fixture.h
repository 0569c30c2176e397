#pragma once
// The default-interest area on a fresh set of data files in a temporary
// directory, with the screen layer on a recording in-memory terminal, and
// small stand-ins for the look-ups into other areas: a few invoices and a
// few partners. Disk-file reports land in the test's directory.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/lookups.h"
#include "common/area_fixture.h"
#include "common/directory_report_host.h"
#include "interest/interest_area.h"
#include "rates.h"
#include "store/isam_codes.h"

namespace knjiga::test {

// One invoice of the stand-in document register.
struct Invoice {
    std::string tip, br, date, due, paid;
    double total = 0;
};

class FakeInvoices final : public InvoiceLookup {
public:
    std::vector<Invoice> invoices;
    // The invoice each search chooses in turn (an index of `invoices`); -1,
    // or no choice left: the user leaves the search.
    std::vector<int> choices;
    int searches = 0;

    int choose_invoice(RecordBuffer* header) override {
        const std::size_t n = static_cast<std::size_t>(searches++);
        const int choice = n < choices.size() ? choices[n] : -1;
        if (choice < 0 || choice >= static_cast<int>(invoices.size())) return -1;
        fill(invoices[static_cast<std::size_t>(choice)], header);
        return 0;
    }
    int invoice_by_number(std::string_view type, std::string_view number, RecordBuffer* header) override {
        for (const Invoice& i : invoices)
            if (i.tip == type && stored(i.br) == number) {
                fill(i, header);
                return 0;
            }
        return kIsamEnd;
    }
    double doc_total(std::string_view type, std::string_view number) override {
        for (const Invoice& i : invoices)
            if (i.tip == type && stored(i.br) == number) return i.total;
        return 0;
    }
    // The number as the document file holds it ("%7s").
    static std::string stored(const std::string& br) { return std::string(7 - std::min<std::size_t>(7, br.size()), ' ') + br; }

private:
    static void fill(const Invoice& i, RecordBuffer* h) {
        h->clear();
        h->set_text("f_tip", i.tip);
        h->set_text("f_br", stored(i.br));
        h->set_text("f_date", i.date);
        h->set_text("f_date2", i.due);
        h->set_text("f_date3", i.paid);
    }
};

class FakePartners final : public PartnerLookup {
public:
    int lookups = 0;
    int lookup_partner(const PartnerFields& f, int flags) override {
        if ((flags & 0x80) == 0 && (flags & kReasonMask) == kReasonForm) return 0;
        ++lookups;
        std::string name;
        screen->sm_field_get(name, f.name);
        if (!name.empty()) return 0;
        screen->sm_field_put(f.name, "ALFA D.O.O.");
        screen->sm_field_put(f.address1, "ILICA 1");
        screen->sm_field_put(f.address2, "10000 ZAGREB");
        screen->sm_field_put(f.giro, "2360000-1101234567");
        return 0;
    }
    int check_partner_code(std::string*) override { return -1; }
    int choose_partner(RecordBuffer*) override { return -1; }
    int partner_by_code(std::string_view, RecordBuffer*) override { return kIsamEnd; }
    Screen* screen = nullptr;
};

class InterestFixture : public AreaFixture<InterestArea, DirectoryReportHost> {
protected:
    void SetUp() override {
        fix_today();  // 15 March 2026: "150326"
        partners.screen = &screen;
        lookups.invoice = &invoices;
        lookups.partner = &partners;
        AreaFixture::SetUp();
    }

    // CONFIG.ZUR with empty settings and this table behind them.
    void write_config_file(const RateTableBytes& table) {
        std::string bytes(Config::kRecordSize, '\0');
        bytes.append(reinterpret_cast<const char*>(table.data()), table.size());
        dir.write("CONFIG.ZUR", bytes);
    }
    RateTableBytes table_in_file() {
        RateTableBytes t{};
        const std::string bytes = dir.read("CONFIG.ZUR");
        if (bytes.size() >= Config::kRecordSize + t.size())
            std::memcpy(t.data(), bytes.data() + Config::kRecordSize, t.size());
        return t;
    }

    Calculations& calc() { return area->calculations(); }
    FileDef& kamate() { return defs[kKamate]; }
    FileDef& ktrans() { return defs[kKtrans]; }
    void open_kamate() { ASSERT_EQ(screen.sm_form_display("kamate"), 0); }

    FakeInvoices invoices;
    FakePartners partners;
};

}  // namespace knjiga::test
