/*
 * Turns a text such as "total = price * (1 + rate)" into a list of postfix steps and evaluates it
 * on a stack of doubles. CalcParser descends through expression, term and factor, and emits each
 * operator after its operands. Steps refer to fields by their index in inputs_; the values come
 * from the caller's lookup at evaluation, so one parsed calculation can serve many occurrences.
 * The first error ends the parse.
 */
#include "screen/calc.h"

#include <algorithm>
#include <cmath>

namespace knjiga {

const char* calc_error_text(CalcError error) {
    switch (error) {
    case CalcError::None: return "";
    case CalcError::DivideByZero: return "Dijeljenje sa nulom.";
    case CalcError::MathError: return "Matematicka greska.";
    case CalcError::TypingError: return "Greska u tipkanju.";
    case CalcError::Syntax: return "Sintakticka greska.";
    case CalcError::IllegalNumber: return "Ilegalni broj";
    }
    return "";
}

namespace {

bool is_name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Recursive descent over one calculation text, emitting postfix steps.
class CalcParser {
public:
    CalcParser(std::string_view text, Calculation& out) : s_(text), out_(out) {}

    bool run(CalcError* error, std::string* detail) {
        skip();
        std::string target;
        if (!name(target)) {
            fail(CalcError::Syntax, "target field name expected");
            return report(error, detail);
        }
        out_.target_ = target;
        skip();
        if (peek() != '=') {
            fail(CalcError::Syntax, "\"=\" expected after the target");
            return report(error, detail);
        }
        ++pos_;
        if (!expression()) return report(error, detail);
        skip();
        // expression stops at the first character it cannot use, so a rest means an error: "a =
        // b)" has an unbalanced bracket, "a = b c" lacks an operator.
        if (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == ')') fail(CalcError::Syntax, "unbalanced \")\"");
            else if (is_known_char(c)) fail(CalcError::Syntax, "operator expected");
            else fail(CalcError::TypingError, "unexpected character");
            return report(error, detail);
        }
        // Each name added to inputs_ comes with a step of its own, so this limit also keeps the
        // indexes from intern within 16 bits.
        if (out_.program_.size() > 60000) {
            fail(CalcError::Syntax, "expression too long");
            return report(error, detail);
        }
        return true;
    }

    // Either pointer may be null. Returns false so that run can return the call directly.
    bool report(CalcError* error, std::string* detail) {
        if (error) *error = err_;
        if (detail) *detail = detail_;
        return false;
    }

private:
    static bool is_known_char(char c) {
        return is_name_char(c) || c == '.' || c == '+' || c == '-' || c == '*' || c == '/' ||
               c == '(' || c == ')' || c == '@' || is_blank(c);
    }
    char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
    void skip() {
        while (pos_ < s_.size() && is_blank(s_[pos_])) ++pos_;
    }
    // Keeps only the first error, with the column counted from 1 at the current position. Always
    // returns false, so that a parsing method can record the error and give up in one statement.
    bool fail(CalcError e, const char* what) {
        if (err_ == CalcError::None) {
            err_ = e;
            detail_ = std::string(what) + " at column " + std::to_string(pos_ + 1);
        }
        return false;
    }
    bool name(std::string& out) {
        // Leaves pos_ alone and records no error when no name starts here, so the caller can try
        // something else or choose the message.
        if (!is_name_start(peek())) return false;
        std::size_t start = pos_;
        while (pos_ < s_.size() && is_name_char(s_[pos_])) ++pos_;
        out.assign(s_.substr(start, pos_ - start));
        return true;
    }
    // Returns the place of n in inputs_, adding it only when it is new; a field used twice has one
    // entry.
    std::uint16_t intern(const std::string& n) {
        auto it = std::find(out_.inputs_.begin(), out_.inputs_.end(), n);
        if (it != out_.inputs_.end()) return static_cast<std::uint16_t>(it - out_.inputs_.begin());
        out_.inputs_.push_back(n);
        return static_cast<std::uint16_t>(out_.inputs_.size() - 1);
    }
    void emit(Calculation::Op op, std::uint16_t n = 0, double v = 0) {
        // For "a + b * c" the steps are a, b, c, Mul, Add, and the depth goes 1, 2, 3, 2, 1, so
        // max_depth_ is 3. Neg replaces the top value and leaves the depth alone.
        out_.program_.push_back({op, n, v});
        // Track the evaluation stack depth for the evaluator.
        if (op == Calculation::Op::Num || op == Calculation::Op::Field || op == Calculation::Op::Sum)
            ++depth_;
        else if (op != Calculation::Op::Neg)
            --depth_;
        out_.max_depth_ = std::max(out_.max_depth_, depth_);
    }

    bool expression() {
        // Brackets and signs share this counter, which bounds the recursion on texts such as a
        // long row of "(" or "-". Error returns leave it raised, which does no harm because the
        // parse ends there.
        if (++nesting_ > 200) return fail(CalcError::Syntax, "expression nested too deeply");
        if (!term()) return false;
        for (;;) {
            skip();
            char c = peek();
            if (c != '+' && c != '-') break;
            ++pos_;
            if (!term()) return false;
            // Emitting right after each right-hand term makes the operators group from the left:
            // "a - b - c" becomes a, b, Sub, c, Sub.
            emit(c == '+' ? Calculation::Op::Add : Calculation::Op::Sub);
        }
        --nesting_;
        return true;
    }
    // Products are complete before expression sees the next "+" or "-", and that gives "*" and "/"
    // their precedence.
    bool term() {
        if (!factor()) return false;
        for (;;) {
            skip();
            char c = peek();
            if (c != '*' && c != '/') break;
            ++pos_;
            if (!factor()) return false;
            emit(c == '*' ? Calculation::Op::Mul : Calculation::Op::Div);
        }
        return true;
    }
    bool factor() {
        skip();
        char c = peek();
        if (c == '-' || c == '+') {
            if (++nesting_ > 200) return fail(CalcError::Syntax, "expression nested too deeply");
            ++pos_;
            // The sign takes a single factor, so "-a * b" negates a before multiplying. Signs may
            // repeat, as in "--a"; a "+" emits no step.
            if (!factor()) return false;
            --nesting_;
            if (c == '-') emit(Calculation::Op::Neg);
            return true;
        }
        if (c == '(') {
            ++pos_;
            if (!expression()) return false;
            skip();
            if (peek() != ')') return fail(CalcError::Syntax, "\")\" expected");
            ++pos_;
            return true;
        }
        if (is_digit(c) || c == '.') return number();
        if (c == '@') {
            ++pos_;
            std::string word;
            if (!name(word) || word != "sum") return fail(CalcError::Syntax, "unknown @ function");
            skip();
            // The brackets are optional: "@sum(x)" and "@sum x" give the same step. Inside them
            // only a field name is taken, not an expression.
            bool paren = peek() == '(';
            if (paren) {
                ++pos_;
                skip();
            }
            std::string field;
            if (!name(field)) return fail(CalcError::Syntax, "field name expected after @sum");
            if (paren) {
                skip();
                if (peek() != ')') return fail(CalcError::Syntax, "\")\" expected");
                ++pos_;
            }
            emit(Calculation::Op::Sum, intern(field));
            return true;
        }
        std::string field;
        if (name(field)) {
            emit(Calculation::Op::Field, intern(field));
            return true;
        }
        // c is still the character at pos_, since a failed name does not move. It picks the
        // message: end of text, a known character out of place, or one the language does not have.
        if (c == '\0') return fail(CalcError::Syntax, "operand expected at the end");
        if (is_known_char(c)) return fail(CalcError::Syntax, "operand expected");
        return fail(CalcError::TypingError, "unexpected character");
    }
    bool number() {
        std::size_t start = pos_;
        int points = 0, digits = 0;
        while (pos_ < s_.size() && (is_digit(s_[pos_]) || s_[pos_] == '.')) {
            if (s_[pos_] == '.') ++points;
            else ++digits;
            ++pos_;
        }
        // Refuses "1.2.3", a lone "." and "12ab", but accepts "5." and ".5". With a blank, as in
        // "12 ab", the number is fine and run then asks for an operator.
        if (points > 1 || digits == 0 || (pos_ < s_.size() && is_name_start(s_[pos_])))
            return fail(CalcError::IllegalNumber, "malformed number");
        // Decimal digits by hand: no locale, no exponent.
        double v = 0, scale = 1;
        bool frac = false;
        for (std::size_t i = start; i < pos_; ++i) {
            if (s_[i] == '.') {
                frac = true;
                continue;
            }
            if (frac) {
                // For "2.75", v goes 2, then 2.7 with scale 0.1, then 2.75 with scale 0.01.
                scale /= 10;
                v += (s_[i] - '0') * scale;
            } else {
                v = v * 10 + (s_[i] - '0');
            }
        }
        // A very long row of digits overflows to infinity rather than failing, and is caught here.
        if (!std::isfinite(v)) return fail(CalcError::IllegalNumber, "number too large");
        emit(Calculation::Op::Num, 0, v);
        return true;
    }

    std::string_view s_;
    Calculation& out_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    int nesting_ = 0;
    CalcError err_ = CalcError::None;
    std::string detail_;
};

bool Calculation::parse(std::string_view text, Calculation& out, CalcError* error, std::string* detail) {
    // Parsing goes into a new object, so a failed parse leaves out as it was. On success neither
    // error nor detail is written.
    Calculation fresh;
    CalcParser p(text, fresh);
    if (!p.run(error, detail)) return false;
    out = std::move(fresh);
    return true;
}

// True for fields used inside @sum as well, since both kinds of operand go through intern.
bool Calculation::reads(const std::string& name) const {
    return std::find(inputs_.begin(), inputs_.end(), name) != inputs_.end();
}

// Looks at the steps and not at inputs_, because the latter also holds the @sum fields: "t =
// @sum(a)" has no plain input.
bool Calculation::has_plain_inputs() const {
    return std::any_of(program_.begin(), program_.end(), [](const Step& s) { return s.op == Op::Field; });
}

// Plain fields are looked up at occurrence occ, while @sum ignores occ and adds up occurrences 1
// to count(n).
Calculation::Result Calculation::evaluate(int occ, const Lookup& lookup, const Count& count) const {
    std::vector<double> stack;
    stack.reserve(static_cast<std::size_t>(max_depth_) + 1);
    for (const Step& s : program_) {
        switch (s.op) {
        case Op::Num: stack.push_back(s.value); break;
        case Op::Field: stack.push_back(lookup(inputs_[s.name], occ)); break;
        case Op::Sum: {
            const std::string& n = inputs_[s.name];
            // Without a count function the sum is 0 and nothing is looked up.
            int k = count ? count(n) : 0;
            double sum = 0;
            for (int i = 1; i <= k; ++i) sum += lookup(n, i);
            stack.push_back(sum);
            break;
        }
        case Op::Neg: stack.back() = -stack.back(); break;
        default: {
            // The right operand was pushed last, so it comes off first; for 10 - 4, b is 4 and a
            // is 10. The result overwrites a in place.
            double b = stack.back();
            stack.pop_back();
            double& a = stack.back();
            if (s.op == Op::Add) a += b;
            else if (s.op == Op::Sub) a -= b;
            else if (s.op == Op::Mul) a *= b;
            else {
                if (b == 0) return {0, CalcError::DivideByZero};
                a /= b;
            }
        }
        }
    }
    // The size test comes first, so back() is never called on an empty stack, which is what a
    // Calculation without steps leaves. Overflow, or a value that is not finite from lookup, ends
    // here as a math error.
    if (stack.size() != 1 || !std::isfinite(stack.back())) return {0, CalcError::MathError};
    return {stack.back(), CalcError::None};
}

}  // namespace knjiga
