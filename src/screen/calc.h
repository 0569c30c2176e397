#pragma once
// Field calculations: "target = expression", recomputed by the screen layer.
//
// An expression is made of field names, numbers ("12", "0.5", ".5"), the
// operators + - * /, parentheses, unary minus and "@sum NAME" (also
// "@sum(NAME)"): the sum of all occurrences of an array field. Blanks are
// free. Precedence: unary minus, then * and /, then + and -; left to right.
//
// Evaluation runs for one occurrence: a plain field name reads that
// occurrence of the field (the lookup decides what an occurrence means for a
// field that is not an array), so "t_ukupno=t_kol*t_cijena" computed for
// occurrence 3 multiplies the third quantity by the third price.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace knjiga {

enum class CalcError : std::uint8_t {
    None,
    DivideByZero,   // "Dijeljenje sa nulom."
    MathError,      // "Matematicka greska." (result not a finite number)
    TypingError,    // "Greska u tipkanju." (a character no expression has)
    Syntax,         // "Sintakticka greska."
    IllegalNumber,  // "Ilegalni broj" (a number such as "1.2.3")
};

// The screen text for an error; "" for CalcError::None.
const char* calc_error_text(CalcError error);

class Calculation {
public:
    // Reads a field's value: (field name, occurrence) -> number.
    using Lookup = std::function<double(const std::string& name, int occ)>;
    // Number of occurrences an @sum adds up for a field (its capacity or its
    // last filled occurrence, as the caller chooses).
    using Count = std::function<int(const std::string& name)>;

    struct Result {
        double value = 0;
        CalcError error = CalcError::None;
    };

    // Parses "target = expression". Returns true and fills out on success;
    // on failure returns false, sets *error to the kind (never None) and
    // *detail (when given) to a short English description with the column.
    static bool parse(std::string_view text, Calculation& out, CalcError* error,
                      std::string* detail = nullptr);

    const std::string& target() const { return target_; }
    // Every field name the expression reads (plain or under @sum), each once,
    // in order of first appearance.
    const std::vector<std::string>& inputs() const { return inputs_; }
    // True when the expression reads the name (plain or under @sum).
    bool reads(const std::string& name) const;
    // True when the expression reads some field plainly (not under @sum), so
    // its value differs per occurrence when that field is an array.
    bool has_plain_inputs() const;

    // Evaluates for one occurrence (1-based; 0 for a form without arrays).
    // Errors: DivideByZero, MathError. The value is 0 on error.
    Result evaluate(int occ, const Lookup& lookup, const Count& count) const;

private:
    enum class Op : std::uint8_t { Num, Field, Sum, Neg, Add, Sub, Mul, Div };
    struct Step {
        Op op;
        std::uint16_t name = 0;  // index into inputs_ for Field and Sum
        double value = 0;        // for Num
    };
    friend class CalcParser;

    std::string target_;
    std::vector<std::string> inputs_;
    std::vector<Step> program_;  // postfix order
    int max_depth_ = 0;
};

}  // namespace knjiga
