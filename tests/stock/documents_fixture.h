#pragma once
// The document register on the article fixture: documents typed on the
// form "faktur" as a user types them, and the stored headers, lines and
// stock cards read back.
#include <string>
#include <vector>

#include "stock_fixture.h"

namespace knjiga::test {

// One line as typed: article name, quantity and price as texts.
struct Typed {
    std::string name, kol, cijena;
};

class DocumentsFixture : public StockFixture {
protected:
    // The form as the menu opens it.
    void open_faktur() { ASSERT_EQ(screen.sm_form_display("faktur"), 0); }

    // Keys from the first field of the form to the first line: the partner,
    // the type, and Enter through the other header fields (the number is
    // proposed on the way).
    static std::string header_keys(const std::string& firma, const std::string& type) {
        std::string s = firma + "<Enter>" + type + "<Enter>";
        for (int i = 0; i < 11; ++i) s += "<Enter>";
        return s;
    }
    // Keys from the first field of the form to the first line's quantity.
    static std::string to_first_quantity() {
        std::string s;
        for (int i = 0; i < 14; ++i) s += "<Enter>";
        return s;
    }
    // Keys of lines typed one after the other from the current line.
    static std::string line_keys(const std::vector<Typed>& lines) {
        std::string s;
        for (const Typed& l : lines) s += l.name + "<Enter>" + l.kol + "<Enter>" + l.cijena + "<Enter><Enter><Enter>";
        return s;
    }
    // Adds a document through "Dodaj": header, lines, End; `after` is typed
    // after End (the space bar for each message the save shows).
    void add_document(const std::string& firma, const std::string& type, const std::vector<Typed>& lines,
                      const std::string& after = "") {
        term.type(header_keys(firma, type) + line_keys(lines) + "<End>" + after);
        docs.add();
    }

    int faktur_no() { return defs[kFaktur].file_no; }
    int trans_no() { return defs[kTrans].file_no; }
    // Every stored header in the order of type and number.
    std::vector<RecordBuffer> headers() { return all_records("faktur", faktur_no() + 3); }
    // The stored header of that type and number, or an empty record.
    RecordBuffer header(const std::string& type, int number) {
        char br[16];
        std::snprintf(br, sizeof br, "%7d", number);
        for (const RecordBuffer& h : headers())
            if (h.text("f_tip") == type && h.text("f_br") == br) return h;
        return RecordBuffer(find_record("faktur"));
    }
    // The stored lines of a document in line order.
    std::vector<RecordBuffer> lines_of(const std::string& type, int number) {
        char br[16];
        std::snprintf(br, sizeof br, "%7d", number);
        std::vector<RecordBuffer> out;
        for (const RecordBuffer& t : all_records("trans", trans_no() + 1))
            if (t.text("t_tip") == type && t.text("t_br") == br) out.push_back(t);
        return out;
    }
    std::size_t line_count() { return all_records("trans", trans_no() + 1).size(); }

    Documents& docs = area->documents();
};

}  // namespace knjiga::test
