#pragma once
// The stock reports of the report window izvjest (stock menu, "d)
// Izvjestaji"), built from the stock cards (sklad) and the document lines
// (trans). Parameters: report_params.h. Each is a registered control
// function: 1 when the destination cannot be opened, else 0.
//
//   p_skl      a) stock state: every article from the first name at or
//              after From until To stops it: stock, average price, value,
//              turnover; totals at the highest, average and user price
//   p_prm_art  b) turnover of one article chosen from the article search:
//              its lines of the input type, then of the output type, in
//              the date range; quantity and value totals and the difference
//   p_prm_dob  c) turnover with a supplier (input type) and
//   p_prm_pot  d) with a customer (output type): one row per article and
//              partner from the lines whose partner name begins with
//              dob_pot, in the date range and the article range
//   p_prm_ars  e) warehouse turnover: per article the input and output
//              quantities of all its lines, and their difference
//   p_nab_lst  f) purchase list: the articles whose stock is below their
//              minimum, with the quantity to order
//
// Totals add quantities rounded to 3 decimals and prices to 2. The key "*"
// ends a report at the next row, without its totals.
//
// Turnover with a partner: a dob_pot that several partners begin with
// lists each partner's articles in turn; an article past To ends only that
// partner's run, and a row shows the price of the last line it counted.
#include <string>

#include "app/record_buffer.h"
#include "stock/report_params.h"

namespace knjiga {

struct AppContext;
class Articles;

class StockReports {
public:
    StockReports(AppContext& ctx, Articles& articles);

    int p_skl();
    int p_prm_art();
    int p_prm_dob();
    int p_prm_pot();
    int p_prm_ars();
    int p_nab_lst();

private:
    enum class Partner { Supplier, Customer };
    enum class ArticleList { Stock, Warehouse, Purchase };
    int article_list(ArticleList which);
    int partner_turnover(Partner kind);
    // The card of that name (key 1 of sklad) into `card`; the ISAM code.
    int read_article(const std::string& name, RecordBuffer& card);
    // The first line of the set of key `k` of trans whose value begins with
    // `n` bytes of the key built from `line`; the ISAM code.
    int first_line(int k, RecordBuffer& line, int n);
    int next_line(int k, RecordBuffer& line);

    AppContext& ctx_;
    Articles& articles_;
};

}  // namespace knjiga
