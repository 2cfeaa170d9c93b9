// The estimate's arithmetic: a 64-bit significand rounded to nearest even
// after every operation, q rounded to double when stored. The tables of
// factors, single operations and hard inputs hold on every platform; the
// comparison with x87 long double, the hardware that computes exactly these
// rules, runs where there is one.
#include "dose_value.h"
#include "named_rows.h"
#include "result_cases.h"
#include "x87.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace zavir2 {
namespace {

using zavir2::testing::Describe;
using zavir2::testing::ExpectGrams;
using zavir2::testing::RowName;
using zavir2::testing::TNamedRow;
using zavir2::testing::TResultCase;

// Significand * 2^Exponent, the significand with its top bit set.
struct TBinary {
    std::uint64_t Significand;
    int Exponent;

    TExtended Value() const {
        return boost::multiprecision::ldexp(TExtended(Significand), Exponent);
    }
};

// ---------------------------------------------------------------------------
// The factors

struct TFactorCase : TNamedRow {
    TFraction Fraction;
    TBinary Nearest; // the value with a 64-bit significand nearest to it
};

class Factors : public ::testing::TestWithParam<TFactorCase> {};

TEST_P(Factors, AreTheNearestValuesWithA64BitSignificand) {
    const TFactorCase& c = GetParam();
    EXPECT_EQ(dose_value::Nearest<TExtended>(c.Fraction), c.Nearest.Value());
}

// The double nearest to each of these but 0.5 has its last 11 bits zero.
const TFactorCase FactorCases[] = {
    {"OneFifthRoundsUp", {1, 5}, {0xCCCC'CCCC'CCCC'CCCD, -66}},
    {"OneTenth", {1, 10}, {0xCCCC'CCCC'CCCC'CCCD, -67}},
    {"OneTwentieth", {1, 20}, {0xCCCC'CCCC'CCCC'CCCD, -68}},
    {"ThreeHundredthsRoundsDown", {3, 100}, {0xF5C2'8F5C'28F5'C28F, -69}},
    {"ThreeFiftieths", {3, 50}, {0xF5C2'8F5C'28F5'C28F, -68}},
    {"OneThousandth", {1, 1000}, {0x8312'6E97'8D4F'DF3B, -73}},
    {"NineTenths", {9, 10}, {0xE666'6666'6666'6666, -64}},
    {"OneHalfIsExact", {1, 2}, {0x8000'0000'0000'0000, -64}},
};

INSTANTIATE_TEST_SUITE_P(Fractions, Factors, ::testing::ValuesIn(FactorCases), RowName());

// ---------------------------------------------------------------------------
// Single operations, at the last bit of the significand

enum class TOperation { Add, Multiply, Divide };

struct TOperationCase : TNamedRow {
    TBinary Left;
    TOperation Operation;
    TBinary Right;
    TBinary Result;
};

class Operations : public ::testing::TestWithParam<TOperationCase> {};

TEST_P(Operations, RoundToNearestEven) {
    const TOperationCase& c = GetParam();
    const TExtended left = c.Left.Value();
    const TExtended right = c.Right.Value();
    const TExtended result = c.Operation == TOperation::Add        ? left + right
                             : c.Operation == TOperation::Multiply ? left * right
                                                                   : left / right;
    EXPECT_EQ(result, c.Result.Value());
}

constexpr std::uint64_t AllOnes = 0xFFFF'FFFF'FFFF'FFFF;
constexpr std::uint64_t TopBit = 0x8000'0000'0000'0000;

const TOperationCase OperationCases[] = {
    // 2^64 - 1/2 lies halfway between 2^64 - 1 (odd) and 2^64.
    {"SumTieGoesUpToEven", {AllOnes, 0}, TOperation::Add, {TopBit, -64}, {TopBit, 1}},
    // 2^64 - 3/2 lies halfway between 2^64 - 2 (even) and 2^64 - 1.
    {"SumTieStaysEven", {AllOnes - 1, 0}, TOperation::Add, {TopBit, -64}, {AllOnes - 1, 0}},
    {"SumPastHalfGoesUp",
     {AllOnes - 1, 0},
     TOperation::Add,
     {0xC000'0000'0000'0000, -64},
     {AllOnes, 0}},
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1: a last bit of 2^64, and 1 is below half of it.
    {"ProductJustAboveAValue", {AllOnes, 0}, TOperation::Multiply, {AllOnes, 0}, {AllOnes - 1, 64}},
    // 1/3 = 0.0101...: the bits after the 64th are 1010..., more than half.
    {"QuotientGoesUp",
     {TopBit, -63},
     TOperation::Divide,
     {0xC000'0000'0000'0000, -62},
     {0xAAAA'AAAA'AAAA'AAAB, -65}},
    // 3/100 = 0.0000 0111 1010 1110 0001 0100 0111 1010 1110 ...: the bits after
    // the 64th start with 0, less than half.
    {"QuotientGoesDown",
     {0xC000'0000'0000'0000, -62},
     TOperation::Divide,
     {0xC800'0000'0000'0000, -57},
     {0xF5C2'8F5C'28F5'C28F, -69}},
};

INSTANTIATE_TEST_SUITE_P(Values, Operations, ::testing::ValuesIn(OperationCases), RowName());

// Storing rounds the value with 64 bits once more, to the nearest double.
struct TStoreCase : TNamedRow {
    TBinary Value;
    double Stored;
};

class Stores : public ::testing::TestWithParam<TStoreCase> {};

TEST_P(Stores, RoundToTheNearestEvenDouble) {
    EXPECT_EQ(dose_value::Store(GetParam().Value.Value()), GetParam().Stored);
}

// Between 1 and 2 a double's last bit is 2^-52, bit 11 of the significand.
const TStoreCase StoreCases[] = {
    {"TieStaysEven", {TopBit | 1u << 10, -63}, 1.0},
    {"TieGoesUpToEven", {TopBit | 3u << 10, -63}, 1.0 + 0x1p-51},
    {"PastHalfGoesUp", {TopBit | 1u << 10 | 1u, -63}, 1.0 + 0x1p-52},
    {"BelowHalfGoesDown", {TopBit | ((1u << 10) - 1), -63}, 1.0},
};

INSTANTIATE_TEST_SUITE_P(Values, Stores, ::testing::ValuesIn(StoreCases), RowName());

// ---------------------------------------------------------------------------
// Hard inputs: found by estimate_sweep over every in-range input

TDoseNumbers Numbers(const TResultCase& c) {
    return {c.Strength, c.Age, c.Weight};
}

// Where plain double arithmetic gives another whole number of grams.
const std::vector<TResultCase> DoubleDiffers = {
#include "double_differs.inc"
};

// Where q is exactly halfway between two whole numbers (a sample).
const std::vector<TResultCase> Ties = {
#include "ties.inc"
};

TEST(HardInputs, WherePlainDoubleGoesWrong) {
    ASSERT_FALSE(DoubleDiffers.empty());
    ExpectGrams(DoubleDiffers);
}

// The table is only worth its rows if double really goes wrong on them; where
// double operations are kept at x87 width (FLT_EVAL_METHOD 2, 32-bit x86)
// there is no plain double to ask.
TEST(HardInputs, AreWherePlainDoubleGoesWrong) {
    if (FLT_EVAL_METHOD != 0) {
        GTEST_SKIP() << "double operations are evaluated wider here (FLT_EVAL_METHOD "
                     << FLT_EVAL_METHOD << ")";
    }
    for (const TResultCase& c : DoubleDiffers) {
        EXPECT_NE(WholeGrams(DoseValue<double>(Numbers(c), c.Choices)), c.Grams) << Describe(c);
    }
}

// The sweep files an input that is both a tie and wrong in double in both
// tables: the ties are only a sample, the other table must hold them all.
TEST(HardInputs, TiesWherePlainDoubleGoesWrongAreInItsTable) {
    if (FLT_EVAL_METHOD != 0) {
        GTEST_SKIP() << "double operations are evaluated wider here (FLT_EVAL_METHOD "
                     << FLT_EVAL_METHOD << ")";
    }
    for (const TResultCase& tie : Ties) {
        if (WholeGrams(DoseValue<double>(Numbers(tie), tie.Choices)) == tie.Grams) {
            continue;
        }
        const auto isTie = [&](const TResultCase& c) {
            return c.Strength == tie.Strength && c.Age == tie.Age && c.Weight == tie.Weight &&
                   c.Choices == tie.Choices;
        };
        EXPECT_TRUE(std::any_of(DoubleDiffers.begin(), DoubleDiffers.end(), isTie))
            << Describe(tie) << ": double goes wrong on this tie, but it is not in the table";
    }
}

TEST(HardInputs, ExactTiesGoToEven) {
    ASSERT_FALSE(Ties.empty());
    ExpectGrams(Ties);
    for (const TResultCase& c : Ties) {
        const double q = DoseValue<TExtended>(Numbers(c), c.Choices);
        EXPECT_EQ(q - std::floor(q), 0.5) << Describe(c);
        EXPECT_EQ(c.Grams % 2, 0) << Describe(c);
    }
}

// ---------------------------------------------------------------------------
// The portable arithmetic against x87 long double

// A reproducible sample of in-range inputs, the same on every platform.
std::vector<TResultCase> RandomInputs(std::size_t count) {
    std::mt19937_64 random(20261212);
    auto pick = [&](int low, int high) {
        return low + static_cast<int>(random() % static_cast<std::uint64_t>(high - low + 1));
    };
    std::vector<TResultCase> inputs(count);
    for (TResultCase& input : inputs) {
        input.Strength = pick(5, 96);
        input.Age = pick(14, 91);
        input.Weight = pick(30, 180);
        for (std::size_t i = 0; i < ChoiceCount; ++i) {
            input.Choices[i] = pick(0, static_cast<int>(ChoiceGroups()[i].Items.size()) - 1);
        }
    }
    return inputs;
}

class SameAsX87 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ZAVIR2_X87_LONG_DOUBLE) {
            GTEST_SKIP() << "long double is not the x87 extended format on this platform, so "
                            "there is no hardware to hold the portable arithmetic against";
        }
        // The x87 precision control must be at 64 bits for it to be the reference.
        volatile long double one = 1;
        ASSERT_NE(one + 0x1p-63L, one) << "x87 long double rounds to fewer than 64 bits here";
    }

    static void Expect(const std::vector<TResultCase>& inputs) {
        std::size_t wrong = 0;
        for (const TResultCase& c : inputs) {
            const double portable = DoseValue<TExtended>(Numbers(c), c.Choices);
            const double x87 = DoseValue<long double>(Numbers(c), c.Choices);
            if (portable != x87 && ++wrong <= 10) {
                ADD_FAILURE() << Describe(c) << ": q is " << portable << " instead of " << x87;
            }
        }
        EXPECT_EQ(wrong, 0u) << "of " << inputs.size() << " inputs";
    }
};

TEST_F(SameAsX87, WherePlainDoubleGoesWrong) {
    Expect(DoubleDiffers);
}

TEST_F(SameAsX87, OnExactTies) {
    Expect(Ties);
}

TEST_F(SameAsX87, OnAMillionRandomInputs) {
    Expect(RandomInputs(1'000'000));
}

} // namespace
} // namespace zavir2
