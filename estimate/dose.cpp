#include "dose.h"

#include "dose_value.h"

#include <stdexcept>
#include <utility>

namespace zavir2 {

namespace {

constexpr std::array<TChoiceItem, 3> EffectItems{{
    {"Расслабиться", TChoiceRule::Base, {10000, 1}},
    {"Напиться", TChoiceRule::Base, {24000, 1}},
    {"Напиться до поросячего визга", TChoiceRule::Base, {29000, 1}},
}};
constexpr std::array<TChoiceItem, 2> BeerItems{{
    {"Будем", TChoiceRule::Less, {1, 5}},
    {"Не будем", TChoiceRule::None, {0, 1}},
}};
constexpr std::array<TChoiceItem, 4> SnackItems{{
    {"Без закуски", TChoiceRule::Less, {1, 5}},
    {"Запивать", TChoiceRule::Less, {1, 10}},
    {"Холодная", TChoiceRule::Less, {1, 20}},
    {"Горячая", TChoiceRule::None, {0, 1}},
}};
constexpr std::array<TChoiceItem, 2> SexItems{{
    {"Мужской", TChoiceRule::None, {0, 1}},
    {"Женский", TChoiceRule::Less, {1, 5}},
}};
constexpr std::array<TChoiceItem, 4> LevelItems{{
    {"Начинающий", TChoiceRule::Less, {1, 20}},
    {"Любитель", TChoiceRule::None, {0, 1}},
    {"Проффи", TChoiceRule::More, {1, 20}},
    {"Мастер !", TChoiceRule::More, {1, 10}},
}};
constexpr std::array<TChoiceItem, 3> SmokingItems{{
    {"Да, ну и что ?", TChoiceRule::Less, {3, 100}},
    {"Нет, нафиг надо...", TChoiceRule::None, {0, 1}},
    {"Ну, когда выпью.", TChoiceRule::Less, {3, 50}},
}};
constexpr std::array<TChoiceItem, 3> HangoverItems{{
    {"Бывает", TChoiceRule::None, {0, 1}},
    {"Бывает часто", TChoiceRule::Less, {1, 20}},
    {"Не бывает", TChoiceRule::More, {1, 20}},
}};
constexpr std::array<TChoiceItem, 3> PlaceItems{{
    {"Дома", TChoiceRule::None, {0, 1}},
    {"На улице", TChoiceRule::Less, {3, 100}},
    {"На природе", TChoiceRule::More, {1, 10}},
}};
constexpr std::array<TChoiceItem, 3> TimeItems{{
    {"За вечер", TChoiceRule::None, {0, 1}},
    {"За сутки", TChoiceRule::More, {1, 2}},
    {"Одним махом", TChoiceRule::Half, {2, 1}},
}};

const std::array<TChoiceGroup, ChoiceCount> Groups{{
    {"Результат", EffectItems, 0},
    {"Пивом запивать будем ?", BeerItems, 0},
    {"Закуска", SnackItems, 1},
    {"Ваш пол", SexItems, 0},
    {"Ваш уровень", LevelItems, 1},
    {"Курю ли я", SmokingItems, 2},
    {"Похмелье", HangoverItems, 0},
    {"Где будем пить", PlaceItems, 0},
    {"За какое время", TimeItems, 0},
}};

// The allowed range of a number field. Each test is announced by its notice
// and replaces the field's text; the age's replacements lie inside its bounds.
struct TRangeLimit {
    std::int32_t Bound;
    std::string_view Notice;
    std::int32_t Replacement;
};
struct TRange {
    TRangeLimit Lower; // applies below Bound
    TRangeLimit Upper; // applies above Bound
};

constexpr TRange StrengthRange{{5, "Меньше градус не бывает", 5},
                               {96, "Больше в спирте не бывает :)", 96}};
constexpr TRange AgeRange{{14, "Рановато еще пить", 15},
                          {91, "Дедушка, ты уже старый, не стОит пить...", 90}};
constexpr TRange WeightRange{{30, "Рановато еще пить с таким весом", 30},
                             {180, "Ты себя переоцениваешь...убавь вес", 180}};

// A number field once in range: its number, and the text the field then
// holds (what was typed, or its last correction).
struct TFieldValue {
    std::int32_t Number;
    std::string Text;
};

// Converts a field and brings it into range. Returns nothing, with the failure
// already in the outcome, when the text is not a whole number.
std::optional<TFieldValue> ReadField(const TDoseInput& input, TDoseField field, const TRange& range,
                                     TDoseOutcome& outcome) {
    const std::string& typed = input.Text(field);
    const std::optional<std::int32_t> converted = StrToInt(typed);
    if (!converted) {
        outcome.End = TDoseFailure{field, ConversionErrorMessage(typed)};
        return std::nullopt;
    }
    TFieldValue value{*converted, typed};
    auto correct = [&](const TRangeLimit& limit) {
        value = {limit.Replacement, std::to_string(limit.Replacement)};
        outcome.Events.push_back({TDoseEvent::TKind::Notice, field, std::string(limit.Notice)});
        outcome.Events.push_back({TDoseEvent::TKind::Correction, field, value.Text});
    };
    if (value.Number < range.Lower.Bound) {
        correct(range.Lower);
    }
    if (value.Number > range.Upper.Bound) {
        correct(range.Upper);
    }
    return value;
}

// Throws std::out_of_range unless every answer is one of its question's
// items. Checked before anything else, so that a bad answer is not hidden by
// a field that fails to convert first.
void CheckAnswers(const TDoseInput& input) {
    for (std::size_t i = 0; i < ChoiceCount; ++i) {
        const auto choice = static_cast<TChoice>(i);
        const TChoiceGroup& group = ChoiceGroup(choice);
        const int index = input.Choice(choice);
        if (index < 0 || static_cast<std::size_t>(index) >= group.Items.size()) {
            throw std::out_of_range("choice index " + std::to_string(index) +
                                    " is not an item of \"" + std::string(group.Caption) + "\"");
        }
    }
}

} // namespace

const std::array<TChoiceGroup, ChoiceCount>& ChoiceGroups() {
    return Groups;
}

const TChoiceGroup& ChoiceGroup(TChoice choice) {
    return Groups[static_cast<std::size_t>(choice)];
}

std::array<int, ChoiceCount> TDoseInput::DefaultChoices() {
    std::array<int, ChoiceCount> choices{};
    for (std::size_t i = 0; i < ChoiceCount; ++i) {
        choices[i] = Groups[i].Default;
    }
    return choices;
}

const std::string& TDoseInput::Text(TDoseField field) const {
    switch (field) {
    case TDoseField::Strength:
        return StrengthText;
    case TDoseField::Age:
        return AgeText;
    case TDoseField::Weight:
        break;
    }
    return WeightText;
}

std::string& TDoseInput::Text(TDoseField field) {
    return const_cast<std::string&>(std::as_const(*this).Text(field));
}

template double DoseValue<TExtended>(const TDoseNumbers&, const std::array<int, ChoiceCount>&);

TDoseOutcome CalculateDose(const TDoseInput& input) {
    CheckAnswers(input);
    TDoseOutcome outcome;

    // The fields are read in order, and a bad text ends the calculation with
    // the corrections made before it kept. The arithmetic has no events of its
    // own, so it runs once all three are read.
    const auto strength = ReadField(input, TDoseField::Strength, StrengthRange, outcome);
    if (!strength) {
        return outcome;
    }
    const auto age = ReadField(input, TDoseField::Age, AgeRange, outcome);
    if (!age) {
        return outcome;
    }
    const auto weight = ReadField(input, TDoseField::Weight, WeightRange, outcome);
    if (!weight) {
        return outcome;
    }

    const long long grams = WholeGrams(
        DoseValue<TExtended>({strength->Number, age->Number, weight->Number}, input.Choices));
    outcome.End = TDoseResult{grams, std::to_string(grams) + " граммов" +
                                         " при крепкости напитка " + strength->Text + "°"};
    return outcome;
}

} // namespace zavir2
