/*
 * Connects the e-invoice work to the application's commands: the data windows, writing the shown
 * document as an e-invoice, and taking in received ones. Outgoing and Incoming objects are made
 * anew for each call from the shared context, while the data windows live as long as the area. A
 * received invoice passes through a plan: it is prepared from its file, shown, adjusted by the
 * user's choice of articles, and committed only after End. The form merely displays the plan; what
 * gets stored comes from the plan itself.
 */
#include "eracun/eracun_area.h"

#include "app/function_registry.h"
#include "app/record_form.h"
#include "text/text.h"
#include "eracun/incoming.h"
#include "eracun/outgoing.h"
#include "screen/keys.h"
#include "screen/keyset.h"
#include "screen/screen.h"
#include "stock/pricing.h"

namespace knjiga {

extern const EmbeddedText eracun_forms[];
extern const std::size_t eracun_forms_count;

EracunArea::EracunArea(AppContext& ctx) : ctx_(ctx), windows_(ctx) {}
EracunArea::~EracunArea() = default;

std::span<const EmbeddedText> EracunArea::forms() const { return {eracun_forms, eracun_forms_count}; }

// Two calls are needed because the commands are members of two classes: the first group runs on
// windows_, the second on this area.
void EracunArea::register_functions(FunctionRegistry& registry) {
    add_commands(registry, windows_, {
        {"eracun_firma", &DataWindows::firm_window},
        {"eracun_tarife", &DataWindows::tariff_window},
        {"eracun_partner", &DataWindows::partner_window},
        {"eracun_artikl", &DataWindows::article_window},
        {"eracun_dokument", &DataWindows::document_window},
    });
    add_commands(registry, *this, {{"eracun_izlaz", &EracunArea::write_shown}, {"eracun_ulaz", &EracunArea::read_received}});
}

// Gives false, with the three results untouched, unless the document is marked as issued and its
// invoice builds with nothing missing.
bool EracunArea::issued_totals(std::string_view type, std::string_view number, double* without_tax, double* tax,
                               double* payable) {
    RecordBuffer doc = EInvoiceData::record(kEdokum);
    if (windows_.data().document(type, stored_number(number), &doc) != 0 || doc.text("ed_izdan").empty()) return false;
    Outgoing outgoing(ctx_.isam, ctx_.file_defs, ctx_.directory);
    OutgoingResult r;
    if (outgoing.build(type, number, &r) != 0 || !r.missing.empty()) return false;
    // Amounts are held in hundredths, and a negated invoice turns all three around. The
    // out-of-scope amount moves from the base to the tax: with tax_exclusive 10000, tax_total 2500
    // and out_of_scope 500 the base is 95.00 and the tax 30.00, and their sum stays 125.00.
    const double sign = r.negated ? -1 : 1;
    *without_tax = sign * static_cast<double>(r.invoice.tax_exclusive) / 100.0;
    *tax = sign * static_cast<double>(r.invoice.tax_total + r.invoice.out_of_scope) / 100.0;
    *payable = sign * static_cast<double>(r.invoice.payable) / 100.0;
    *without_tax -= sign * static_cast<double>(r.invoice.out_of_scope) / 100.0;
    return true;
}

int EracunArea::write_shown() {
    Screen& s = ctx_.screen;
    std::string type, number;
    s.sm_field_get(type, "f_tip");
    s.sm_field_get(number, "f_br");
    Outgoing outgoing(ctx_.isam, ctx_.file_defs, ctx_.directory);
    OutgoingResult r;
    const int rc = outgoing.write(trimmed(type), number, &r);
    if (rc == 0) {
        // Shows the path from the output directory on. r.file must contain kOutDir, since substr
        // throws when rfind finds nothing.
        s.sm_message(kMsgWritten + r.file.substr(r.file.rfind(Outgoing::kOutDir)));
    } else if (rc == 1 || rc == 2) {
        s.sm_message(rc == 1 ? kMsgMissing : kMsgNotWritten);
        for (const std::string& m : r.missing) s.sm_message(" - " + m);
    } else {
        // Any code other than 0, 1 and 2 is answered with the request to save the document first.
        s.sm_message(DataWindows::kMsgSaveFirst);
    }
    return 0;
}

namespace {
// The document form's fields, protected while a received invoice is shown.
constexpr const char* kShownFields[] = {"f_firma", "f_tip", "f_adr1", "f_valuta", "f_adr2", "f_ziro", "f_br",
                                        "f_dokum_cd", "f_date", "f_date1", "f_date2", "f_date3", "f_rem",
                                        "t_artikl", "t_kol", "t_cijena", "t_marza", "t_porez"};
}  // namespace

// Runs twice for an invoice, so it clears the screen before filling it. Line values are worked out
// here from each line's figures and summed into the total shown.
void EracunArea::show_plan(const IncomingPlan& plan) {
    Screen& s = ctx_.screen;
    s.clear_screen();
    record_to_form(s, plan.header);
    static const std::string skip[] = {"t_tip", "t_br", "t_firma", "t_valuta", "t_rbr"};
    double total = 0;
    int row = 1;
    for (const IncomingPlan::Line& l : plan.lines) {
        row_to_form(s, l.line, row, skip);
        const double v = line_value(line_figures(l.line));
        s.sm_field_put_double("t_vrijednost", row, v);
        total += v;
        ++row;
    }
    s.sm_field_put_double("f_ukupno", total);
}

// Changes the plan in place, and only the lines that would create a new article card. Answering
// yes, leaving the article choice, or having no article lookup at all keeps the new card.
void EracunArea::choose_articles(IncomingPlan& plan) {
    Screen& s = ctx_.screen;
    ArticleLookup* articles = ctx_.lookups.article;
    for (IncomingPlan::Line& l : plan.lines) {
        if (!l.new_card) continue;
        const std::string name = l.card.text("s_artikl");
        // The null test comes first, so no question is asked when there is no lookup to choose
        // from. The name is cut to 30 characters for the question; the message shows it whole.
        if (articles == nullptr || s.sm_query(kAskNewArticle + name.substr(0, 30) + kAskNewArticleEnd) == key::YES) {
            s.sm_message(kMsgNewArticle + name);
            continue;
        }
        RecordBuffer card(find_record("sklad"));
        if (articles->choose_article(&card) != 0) {
            s.sm_message(kMsgNewArticle + name);
            continue;
        }
        // The line goes to the card chosen; the same name on a later line
        // asks again.
        l.new_card = false;
        l.card.copy_from(card);
        l.line.set_text("t_artikl", card.text("s_artikl"));
        // A card without a unit leaves the unit that the line already has.
        if (!card.text("s_jm").empty()) l.line.set_text("t_jm", card.text("s_jm"));
    }
    s.load_keyset(keyset_normal());
}

int EracunArea::read_received() {
    Screen& s = ctx_.screen;
    Incoming incoming(ctx_.isam, ctx_.file_defs, ctx_.directory);
    // The list is taken once, so a file that arrives during the loop waits for the next call.
    const std::vector<std::string> files = incoming.waiting_files();
    if (files.empty()) {
        s.sm_message(kMsgNoneWaiting);
        return 0;
    }
    for (const std::string& f : files) {
        IncomingPlan plan;
        IncomingResult r;
        if (!incoming.prepare(f, &plan, &r)) {
            s.sm_message(f + ": " + r.message);
            // A file that can't be prepared is reported and the next one is taken.
            continue;
        }
        show_plan(plan);
        for (const std::string& d : r.differences) s.sm_message(kMsgDifference + d);
        if (plan.new_card) s.sm_message(kMsgNewPartner + plan.card.text("k_kupdob"));
        choose_articles(plan);
        // Shown again because the choice of articles may have changed names and units in the plan.
        show_plan(plan);
        for (const char* name : kShownFields) s.sm_field_protect(name);
        s.load_keyset(keyset_entry());
        s.sm_message(f + kMsgCheck);
        int key = 0;
        // Keys other than End and Esc are ignored, so each invoice gets a clear yes or no.
        do key = s.sm_form_input();
        while (key != key::XMIT && key != key::EXIT);
        s.load_keyset(keyset_normal());
        // Released before the outcome is handled, on both ways out, or the document form would
        // stay locked for ordinary typing.
        for (const char* name : kShownFields) s.sm_field_unprotect(name);
        if (key == key::XMIT) {
            const bool saved = incoming.commit(plan, &r);
            s.sm_message(saved ? "Spremljeno: " + r.type + " " + r.number : r.message);
        } else {
            // Esc skips this one invoice; the loop goes on with the next file.
            s.sm_message(kMsgSkipped);
        }
    }
    return 0;
}

}  // namespace knjiga
