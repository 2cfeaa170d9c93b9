// Whole inputs in range with the grams they must give: the rows of the
// estimate's tables of results.
#pragma once

#include "dose.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zavir2::testing {

struct TResultCase {
    int Strength, Age, Weight;
    // effect, beer, snacks, sex, level, smoking, hangovers, place, time
    std::array<int, ChoiceCount> Choices;
    long long Grams;
};

inline std::string Describe(const TResultCase& c) {
    std::string text = "strength " + std::to_string(c.Strength) + ", age " + std::to_string(c.Age) +
                       ", weight " + std::to_string(c.Weight) + ", choices";
    for (int choice : c.Choices) {
        text += ' ';
        text += std::to_string(choice);
    }
    return text;
}

inline TDoseInput Input(const TResultCase& c) {
    TDoseInput input;
    input.StrengthText = std::to_string(c.Strength);
    input.AgeText = std::to_string(c.Age);
    input.WeightText = std::to_string(c.Weight);
    input.Choices = c.Choices;
    return input;
}

inline void ExpectGrams(const std::vector<TResultCase>& cases) {
    for (const TResultCase& c : cases) {
        const TDoseOutcome outcome = CalculateDose(Input(c));
        ASSERT_NE(outcome.Result(), nullptr) << Describe(c);
        EXPECT_TRUE(outcome.Events.empty()) << Describe(c);
        EXPECT_EQ(outcome.Result()->Grams, c.Grams) << Describe(c);
    }
}

} // namespace zavir2::testing
