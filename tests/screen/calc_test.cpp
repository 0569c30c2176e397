/*
 * Tests the formulas of the form fields in two steps: parse turns text such as "x = a + 1" into a
 * Calculation, and evaluate works out its value for one occurrence. A formula holds names and no
 * values, so evaluate gets them through two callbacks, one that looks up a value and one that
 * counts the elements of an array. Fields supplies both from plain maps. Errors are checked for
 * each step apart, because a formula that parses well can still divide by zero or overflow.
 */
#include "screen/calc.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace knjiga {
namespace {

// A little form: scalar fields (occurrence ignored) and arrays.
struct Fields {
    std::map<std::string, double> scalars;
    std::map<std::string, std::vector<double>> arrays;

    // The returned function keeps a pointer to this object and no copy of the maps, so the Fields
    // must outlive it.
    Calculation::Lookup lookup() const {
        return [this](const std::string& name, int occ) {
            // Arrays are searched before scalars, and occurrences count from 1: t_kol with
            // occurrence 2 reads index 1, which is 3. An occurrence outside the array, 0 included,
            // reads as 0.
            if (auto a = arrays.find(name); a != arrays.end())
                return occ >= 1 && occ <= static_cast<int>(a->second.size()) ? a->second[occ - 1] : 0.0;
            // An unknown name reads as 0 and is no error, which is why "x=unknown_field+1" gives
            // 1.
            auto s = scalars.find(name);
            return s == scalars.end() ? 0.0 : s->second;
        };
    }
    Calculation::Count count() const {
        // A name that is not an array counts as one element, while an array that is present but
        // empty counts as 0.
        return [this](const std::string& name) {
            auto a = arrays.find(name);
            return a == arrays.end() ? 1 : static_cast<int>(a->second.size());
        };
    }
};

// A failed parse marks the test as failed but does not stop it; the caller then goes on with
// whatever Calculation is in c.
Calculation parse_ok(const std::string& text) {
    Calculation c;
    CalcError e = CalcError::None;
    std::string detail;
    EXPECT_TRUE(Calculation::parse(text, c, &e, &detail)) << text << ": " << detail;
    return c;
}

TEST(Calc, CalculationsOfTheForms) {
    Fields f;
    f.scalars = {{"s_mcijena", 120}, {"s_scijena", 90}, {"s_0cijena", 80}, {"s_dcijena", 100},
                 {"s_kol", 3},       {"s_pcijenamx", 100}, {"s_pcijenasr", 0}};
    f.arrays = {{"t_iznos", {10, 20.5, 0, 4}}, {"t_kol", {2, 3}}, {"t_cijena", {1.5, 10}}};
    struct Case {
        const char* text;
        const char* target;
        int occ;
        double want;
    };
    // The sum of t_iznos is 10 + 20.5 + 0 + 4 = 34.5. t_kol*t_cijena multiplies elements of the
    // same occurrence: 2 * 1.5 = 3 for the first and 3 * 10 = 30 for the second. Equal operators
    // group from the left, so 10 - 4 - 3 is 3 and not 9. In "100 -100" the minus subtracts,
    // although it stands right against the number.
    const Case cases[] = {
        {"ka_ukupno = @sum t_iznos", "ka_ukupno", 0, 34.5},
        {"f_ukupno=@sum(t_iznos)", "f_ukupno", 0, 34.5},
        {"t_ukupno=t_kol*t_cijena", "t_ukupno", 1, 3},
        {"t_ukupno=t_kol*t_cijena", "t_ukupno", 2, 30},
        {"s_ukmx=s_mcijena*s_kol", "s_ukmx", 0, 360},
        {"s_uk0=s_0cijena*s_kol", "s_uk0", 0, 240},
        {"s_odstmx=s_mcijena/(s_pcijenamx+0.00000001)*100 -100", "s_odstmx", 0,
         120 / (100 + 0.00000001) * 100 - 100},
        // The tiny addend keeps an empty last-year price from dividing by zero.
        {"s_odstsr=s_scijena/(s_pcijenasr+0.000000001)*100 -100", "s_odstsr", 0, 90 / 0.000000001 * 100 - 100},
        // Precedence, associativity, unary minus, parentheses.
        {"x = 1 + 2 * 3", "x", 0, 7},
        {"x = (1 + 2) * 3", "x", 0, 9},
        {"x = 10 - 4 - 3", "x", 0, 3},
        {"x = 24 / 4 / 2", "x", 0, 3},
        {"x = -s_kol * 2", "x", 0, -6},
        {"x = 5 - -2", "x", 0, 7},
        {"x = -(1 + 2)", "x", 0, -3},
        {"x = +.5", "x", 0, 0.5},
        {"x=unknown_field+1", "x", 0, 1},
    };
    for (const Case& c : cases) {
        Calculation calc = parse_ok(c.text);
        EXPECT_EQ(calc.target(), c.target) << c.text;
        Calculation::Result r = calc.evaluate(c.occ, f.lookup(), f.count());
        EXPECT_EQ(r.error, CalcError::None) << c.text;
        // Allows a difference of a few units in the last place, as the arithmetic is in doubles.
        EXPECT_DOUBLE_EQ(r.value, c.want) << c.text;
    }
}

TEST(Calc, InputsAndPlainReads) {
    Calculation c = parse_ok("s_odstmx=s_mcijena/(s_pcijenamx+0.00000001)*100 -100 + s_mcijena");
    // s_mcijena stands in the formula twice but is listed once, in the order of first use. The
    // target on the left is not an input.
    EXPECT_EQ(c.inputs(), (std::vector<std::string>{"s_mcijena", "s_pcijenamx"}));
    EXPECT_TRUE(c.reads("s_pcijenamx"));
    EXPECT_FALSE(c.reads("s_odstmx"));
    EXPECT_TRUE(c.has_plain_inputs());
    Calculation s = parse_ok("f_ukupno = @sum t_vrijednost");
    EXPECT_EQ(s.inputs(), (std::vector<std::string>{"t_vrijednost"}));
    // A name inside @sum is an input, but not a plain one: the formula reads the whole array and
    // not the element of one occurrence.
    EXPECT_FALSE(s.has_plain_inputs());
}

TEST(Calc, SumOfAnEmptyArrayIsZero) {
    Fields f;
    // The empty entry matters: without it the count callback would answer 1 instead of 0.
    f.arrays["t_dug"] = {};
    Calculation c = parse_ok("t_saldo_dug = @sum t_dug");
    EXPECT_EQ(c.evaluate(0, f.lookup(), f.count()).value, 0);
}

TEST(Calc, EvaluationErrors) {
    Fields f;
    f.scalars = {{"a", 1}, {"zero", 0}, {"big", 1e308}};
    struct Case {
        const char* text;
        CalcError want;
    };
    // The second divisor becomes zero only when 1 - 1 is worked out, so the check must look at the
    // computed value. 1e308 * 10 overflows to infinity, and the last case subtracts two such
    // infinities, which gives no number at all; both are MathError.
    const Case cases[] = {
        {"x = a / zero", CalcError::DivideByZero},
        {"x = a / (a - 1)", CalcError::DivideByZero},
        {"x = big * 10", CalcError::MathError},
        {"x = big * 10 - big * 10", CalcError::MathError},
    };
    for (const Case& c : cases) {
        Calculation::Result r = parse_ok(c.text).evaluate(0, f.lookup(), f.count());
        EXPECT_EQ(r.error, c.want) << c.text;
        // On an error the value is 0, so no infinity or NaN reaches the caller.
        EXPECT_EQ(r.value, 0) << c.text;
    }
    EXPECT_STREQ(calc_error_text(CalcError::DivideByZero), "Dijeljenje sa nulom.");
    EXPECT_STREQ(calc_error_text(CalcError::MathError), "Matematicka greska.");
}

TEST(Calc, ParseErrors) {
    struct Case {
        const char* text;
        CalcError want;
    };
    // The three errors divide the work: Syntax is for known pieces in a wrong order or missing,
    // IllegalNumber for text that starts like a number but is none, and TypingError for a
    // character the formulas do not have, such as "$".
    const Case cases[] = {
        {"", CalcError::Syntax},
        {"= a + 1", CalcError::Syntax},
        {"x a + 1", CalcError::Syntax},
        {"x = ", CalcError::Syntax},
        {"x = a +", CalcError::Syntax},
        {"x = (a + 1", CalcError::Syntax},
        {"x = a + 1)", CalcError::Syntax},
        {"x = a b", CalcError::Syntax},
        {"x = a * / b", CalcError::Syntax},
        {"x = @max a", CalcError::Syntax},
        {"x = @sum", CalcError::Syntax},
        {"x = @sum 5", CalcError::Syntax},
        {"x = @sum(a", CalcError::Syntax},
        {"x = 1.2.3", CalcError::IllegalNumber},
        {"x = 12abc", CalcError::IllegalNumber},
        {"x = .", CalcError::IllegalNumber},
        {"x = a $ b", CalcError::TypingError},
        {"x = a % b", CalcError::TypingError},
        {"x = a ^ 2", CalcError::TypingError},
    };
    for (const Case& c : cases) {
        Calculation calc;
        CalcError e = CalcError::None;
        std::string detail;
        EXPECT_FALSE(Calculation::parse(c.text, calc, &e, &detail)) << c.text;
        EXPECT_EQ(e, c.want) << c.text << ": " << detail;
        // The detail text has to tell where in the formula the error is.
        EXPECT_NE(detail.find("column"), std::string::npos) << c.text;
    }
    EXPECT_STREQ(calc_error_text(CalcError::Syntax), "Sintakticka greska.");
    EXPECT_STREQ(calc_error_text(CalcError::TypingError), "Greska u tipkanju.");
    EXPECT_STREQ(calc_error_text(CalcError::IllegalNumber), "Ilegalni broj");
    EXPECT_STREQ(calc_error_text(CalcError::None), "");
}

TEST(Calc, DeepNestingIsRefusedNotACrash) {
    // Parentheses and minus signs both nest, so each kind gets 5000 levels and must be refused
    // before the stack runs out.
    std::string deep = "x = " + std::string(5000, '(') + "1" + std::string(5000, ')');
    Calculation c;
    CalcError e = CalcError::None;
    EXPECT_FALSE(Calculation::parse(deep, c, &e));
    EXPECT_EQ(e, CalcError::Syntax);
    std::string minus = "x = " + std::string(5000, '-') + "1";
    EXPECT_FALSE(Calculation::parse(minus, c, &e));
    // Long but flat expressions are fine.
    std::string flat = "x = 1";
    // Length alone is no reason to refuse: these 2000 additions stand side by side, and 1 + 2000
    // gives 2001.
    for (int i = 0; i < 2000; ++i) flat += " + 1";
    Calculation ok = parse_ok(flat);
    // The count callback may be null here because the formula has no @sum.
    EXPECT_EQ(ok.evaluate(0, [](const std::string&, int) { return 0.0; }, nullptr).value, 2001);
}

}  // namespace
}  // namespace knjiga
