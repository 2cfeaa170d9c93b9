// The estimate's arithmetic, inside the library and for its tests: the
// working value q from numbers already converted and brought into range.
//
// The rules state every operation with a 64-bit significand, rounded to
// nearest with ties to even, in the bracketing written, and q rounded to IEEE
// double each time it is stored. Plain double gives other whole grams on
// 2,162 in-range inputs, and long double is that arithmetic only on x87: IEEE
// quad rounds each operation to 113 bits, IBM double-double is not correctly
// rounded at all, and on 32-bit ARM and MIPS it is just double. So the
// estimate computes with TExtended, the same software arithmetic on every
// platform. The algorithm is a template so that the tests can run it with
// x87 long double and with plain double and hold the results against it.
#pragma once

#include "dose.h"

#include <array>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zavir2 {

// 64-bit significand, 15-bit exponent, round to nearest even after every
// operation, no expression templates (so nothing is fused or reordered).
using TExtended = boost::multiprecision::cpp_bin_float_double_extended;

// The three fields, converted and brought into range.
struct TDoseNumbers {
    std::int32_t Strength, Age, Weight;
};

namespace dose_value {

// The number of TNumber nearest to the fraction: the quotient of two exact
// whole numbers, rounded once.
template <class TNumber> TNumber Nearest(TFraction fraction) {
    return TNumber(fraction.Numerator) / TNumber(fraction.Denominator);
}

// q is kept as a double between steps; each step is evaluated in TNumber and
// rounded to double only when it is stored.
template <class TNumber> double Store(const TNumber& value) {
    return static_cast<double>(value);
}

// One answer's rule on q. A base is not applied here: it is where q starts.
template <class TNumber> double Apply(const TChoiceItem& item, double q) {
    const TNumber x = q;
    switch (item.Rule) {
    case TChoiceRule::Less:
        return Store(x - Nearest<TNumber>(item.Amount) * x);
    case TChoiceRule::More:
        return Store(Nearest<TNumber>(item.Amount) * x + x);
    case TChoiceRule::Half:
        return Store(x / Nearest<TNumber>(item.Amount));
    case TChoiceRule::None:
    case TChoiceRule::Base:
        break;
    }
    return q;
}

template <class TNumber>
double ApplyChoices(const std::array<int, ChoiceCount>& choices,
                    std::initializer_list<TChoice> which, double q) {
    for (TChoice choice : which) {
        const auto index = static_cast<std::size_t>(choices[static_cast<std::size_t>(choice)]);
        q = Apply<TNumber>(ChoiceGroup(choice).Items[index], q);
    }
    return q;
}

// The steps of the estimate that are not answers to a question.

template <class TNumber> double EffectStep(const TChoiceItem& effect, std::int32_t strength) {
    return Store(Nearest<TNumber>(effect.Amount) / TNumber(strength));
}

// Four separate tests on the age, each on the q left by the one before.
// The 0.9 * age terms add grams; the 0.001 * age terms are proportions.
template <class TNumber> double AgeStep(std::int32_t age, double q) {
    const TNumber thousandth = Nearest<TNumber>({1, 1000});
    const TNumber nineTenths = Nearest<TNumber>({9, 10});
    const TNumber a = age;
    if (age <= 18) {
        const TNumber x = q;
        q = Store((a * thousandth) * x + x);
    }
    if (age > 18) {
        q = Store(a * nineTenths + TNumber(q));
    }
    if (age < 60) {
        q = Store(a * nineTenths + TNumber(q));
    }
    if (age >= 60) {
        const TNumber x = q;
        q = Store(x - (a * thousandth) * x);
    }
    return q;
}

// The weight's share is weight / 800, apart so that a caller with many
// values of q can work it out once.
template <class TNumber> TNumber WeightShare(std::int32_t weight) {
    return TNumber(weight) / TNumber(800);
}

template <class TNumber> double WeightStep(const TNumber& share, double q) {
    const TNumber x = q;
    return Store(share * x + x);
}

} // namespace dose_value

// q before it is rounded to whole grams. Each choice must be one of its
// question's items.
template <class TNumber>
double DoseValue(const TDoseNumbers& numbers, const std::array<int, ChoiceCount>& choices) {
    using namespace dose_value;
    const auto effect =
        static_cast<std::size_t>(choices[static_cast<std::size_t>(TChoice::Effect)]);
    double q = EffectStep<TNumber>(ChoiceGroup(TChoice::Effect).Items[effect], numbers.Strength);
    q = ApplyChoices<TNumber>(choices,
                              {TChoice::Beer, TChoice::Snacks, TChoice::Sex, TChoice::Level}, q);
    q = AgeStep<TNumber>(numbers.Age, q);
    q = ApplyChoices<TNumber>(
        choices, {TChoice::Smoking, TChoice::Hangovers, TChoice::Place, TChoice::Time}, q);
    return WeightStep(WeightShare<TNumber>(numbers.Weight), q);
}

extern template double DoseValue<TExtended>(const TDoseNumbers&,
                                            const std::array<int, ChoiceCount>&);

// Whole grams, a tie going to the even neighbour.
inline long long WholeGrams(double q) {
    const double floor = std::floor(q);
    const double fraction = q - floor;
    auto whole = static_cast<long long>(floor);
    if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) {
        ++whole;
    }
    return whole;
}

} // namespace zavir2
