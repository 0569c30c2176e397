#pragma once
// The two reports of the report window izvjest built from whole documents:
// the headers of faktur in the order of key 2 (type, date), each with the
// sum of its lines from trans. Parameters: report_params.h (dateod,
// datedo, u_tip, i_tip, s_date, file_name). Registered control functions:
// 1 when the destination cannot be opened, else 0. The key "*" does not
// stop them.
//
// Per line, with q t_kol, c t_cijena, z t_zt, r t_rabat, m t_marza,
// p t_porez, f t_pp, in this order:
//   a = q*c + q*z;  n = a - a*r/100 (net: the discount applies to price
//   plus dependent cost);  w = n*m/100 (margin);
//   x = (n + w)*p/100 + q*f (tax with the fixed tax)
//
//   p_trg      g) the trade book: one row per document of the date range
//              with lines: an input document (u_tip) shows N+W, X and
//              N+W+X as purchase, an output document (i_tip) N+W+X as
//              sale; totals; a form feed after every 46 headers read (the
//              first after 45). Amounts with two decimals.
//   p_prm_prz  the turnover-tax summary: the tax of the input documents'
//              lines by tariff number (t_tbr as stored), up to 50 tariffs;
//              the tax of lines that find no slot is shown in a message.
//              A tariff of 0 is a tariff like any other.
#include <string>

namespace knjiga {

struct AppContext;
class RecordBuffer;

// The amounts of one stored line.
struct DocumentAmounts {
    double n = 0, w = 0, x = 0;
    double tax = 0, fixed = 0;  // x = tax + fixed: (n + w)*p/100 and q*f
};
DocumentAmounts document_line_amounts(const RecordBuffer& line);

class TradeBook {
public:
    static constexpr const char* kMsgNoDocuments = "Nema Fakture";
    static constexpr const char* kMsgNoTariff = "Porez bez tarifnog broja ili sa krivim je %10.2lf";
    static constexpr int kSlots = 50;
    static constexpr int kPageHeaders = 46;

    explicit TradeBook(AppContext& ctx);

    int p_trg();
    int p_prm_prz();

private:
    // Key 2 of faktur (type, date) and its first header; the ISAM code.
    int date_key() const;
    int first_header(RecordBuffer& header);
    // The sums of the document's lines; false when it has none.
    bool document_sums(const RecordBuffer& header, DocumentAmounts& sums, RecordBuffer& line);

    AppContext& ctx_;
};

}  // namespace knjiga
