#pragma once
// The document type the user works with: one upper-case letter (see the
// document types of the invoice register), "U" when the program starts.
// The article form's movement list shows the lines of this type; the
// invoice form sets it whenever it is entered, left or saved. One object
// per application, owned by the stock area (StockArea::faktur_tip()).
#include <string>
#include <string_view>

namespace knjiga {

class FakturTip {
public:
    // The letter, or "" when an empty text was set.
    const std::string& value() const { return letter_; }
    // Takes the first character of `text` ("" when empty).
    void set(std::string_view text) { letter_ = text.empty() ? std::string() : std::string(1, text[0]); }

private:
    std::string letter_ = "U";
};

}  // namespace knjiga
