// zavir2-cli: the dose estimate from the command line. Notices go to standard
// error, the result sentence to standard output.
#include "dose.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

namespace {

using zavir2::TChoice;
using zavir2::TDoseField;

// These four statuses are the ones the help text lists at its end, so a change here must be made
// there too.
constexpr int ExitResult = 0;
constexpr int ExitConversionFailure = 1;
constexpr int ExitUsage = 2;
constexpr int ExitWriteFailure = 3;

// The kind of Target decides how the value is read: a dose field keeps the text unchanged for the
// calculation, while a question takes an answer number that is checked at once.
struct TOption {
    std::string_view Name;
    std::variant<TDoseField, TChoice> Target;
    std::string_view Help; // for a field option; a question is described by its caption
};

// Names must match exactly, with no prefixes, and this order is the order of the options in
// --help.
constexpr TOption Options[] = {
    {"--strength", TDoseField::Strength, "drink strength in degrees"},
    {"--age", TDoseField::Age, "age in years"},
    {"--weight", TDoseField::Weight, "body weight in kilograms"},
    {"--effect", TChoice::Effect, {}},
    {"--beer", TChoice::Beer, {}},
    {"--snacks", TChoice::Snacks, {}},
    {"--sex", TChoice::Sex, {}},
    {"--level", TChoice::Level, {}},
    {"--smoking", TChoice::Smoking, {}},
    {"--hangover", TChoice::Hangovers, {}},
    {"--place", TChoice::Place, {}},
    {"--time", TChoice::Time, {}},
};

// Thrown while the arguments are read; main turns it into status 2 before anything is calculated.
struct TUsageError {
    std::string Message;
};

// The option's name with its value's placeholder, as --help shows it.
std::string Term(const TOption& option) {
    const bool takesText = std::holds_alternative<TDoseField>(option.Target);
    return std::string(option.Name) + (takesText ? " TEXT" : " N");
}

void PrintHelp(std::ostream& out) {
    constexpr std::string_view HelpTerm = "-h, --help";
    constexpr std::string_view VersionTerm = "--version";
    // The column is set by the longest term: "--strength TEXT" is 15 characters, longer than "-h,
    // --help" at 10, so every description starts at column 2 + 15 + 2 = 19.
    std::size_t width = std::max(HelpTerm.size(), VersionTerm.size());
    for (const TOption& option : Options) {
        width = std::max(width, Term(option).size());
    }
    // Every description starts in the same column, two spaces after the
    // longest option; the caller writes the description.
    const auto printTerm = [width, &out](std::string_view term) -> std::ostream& {
        // This cannot underflow, because width is at least the size of every term passed here.
        return out << "  " << term << std::string(width - term.size() + 2, ' ');
    };

    // The defaults come from a default-constructed input, so the help shows the same texts the
    // calculation would use.
    const zavir2::TDoseInput defaults;
    out << "Usage: zavir2-cli [OPTION]...\n"
           "Estimates how many grams of a drink of the given strength you can take.\n"
           "A number out of range is corrected with a notice on standard error; the\n"
           "result sentence goes to standard output.\n\n"
           "A TEXT is taken exactly as given, blanks included; N is an answer's number.\n\n";
    for (const TOption& option : Options) {
        if (const auto* field = std::get_if<TDoseField>(&option.Target)) {
            printTerm(Term(option))
                << option.Help << " (default \"" << defaults.Text(*field) << "\")\n";
            continue;
        }
        const zavir2::TChoiceGroup& group = zavir2::ChoiceGroup(std::get<TChoice>(option.Target));
        printTerm(Term(option)) << group.Caption << "\n";
        // Answers are numbered from 0, the same numbers ParseIndex accepts, and the one equal to
        // the group's Default is marked.
        for (std::size_t i = 0; i < group.Items.size(); ++i) {
            out << "      " << i << "  " << group.Items[i].Caption
                << (static_cast<int>(i) == group.Default ? "  (default)" : "") << "\n";
        }
    }
    out << "\n";
    printTerm(HelpTerm) << "show this help and exit\n";
    printTerm(VersionTerm) << "show the version and exit\n";
    out << "\nExit status: 0 with a result, 1 when a field is not a whole number,\n"
           "2 on a usage error, 3 when standard output cannot be written.\n";
}

// All of standard output in one piece, flushed at once, so that a full disk
// or a closed descriptor is seen here with its reason and does not end in
// status 0 with nothing written.
int WriteOut(std::string_view text, int status) {
    // If the write or the flush fails, status 3 with errno's reason replaces the status the caller
    // asked for.
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
        std::fflush(stdout) == 0) {
        return status;
    }
    std::cerr << "zavir2-cli: cannot write to standard output: " << std::strerror(errno) << "\n";
    return ExitWriteFailure;
}

int ParseIndex(std::string_view name, std::string_view text, const zavir2::TChoiceGroup& group) {
    const int last = static_cast<int>(group.Items.size()) - 1;
    int value = -1;
    // The whole text must be used, so "1x", "2.5" and " 1" are rejected. A leading minus parses,
    // so "-1" is caught by the bound check. A number too large for int sets error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value > last) {
        throw TUsageError{std::string(name) + " takes a number from 0 to " + std::to_string(last) +
                          ", not '" + std::string(text) + "'"};
    }
    return value;
}

const TOption& FindOption(std::string_view name) {
    for (const TOption& option : Options) {
        if (option.Name == name) {
            return option;
        }
    }
    throw TUsageError{"unknown option '" + std::string(name) + "'"};
}

struct TCommand {
    enum class TAction { Calculate, Help, Version } Action = TAction::Calculate;
    zavir2::TDoseInput Input;
};

TCommand ParseArguments(int argc, char** argv) {
    TCommand command;
    zavir2::TDoseInput& input = command.Input;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // Help or version ends the reading at once, so later arguments are never checked. A usage
        // error in an earlier argument still wins, because it throws first.
        if (argument == "--help" || argument == "-h") {
            return {TCommand::TAction::Help, {}};
        }
        if (argument == "--version") {
            return {TCommand::TAction::Version, {}};
        }
        std::string_view name = argument;
        std::optional<std::string_view> value;
        // Only an argument starting with "--" is split, at its first '='. "--str=50" gives the
        // name "--str", while "a=b" and "-strength=50" are looked up whole.
        if (const auto equals = argument.find('=');
            argument.starts_with("--") && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        // The option is looked up before its value is taken, so an unknown name is reported even
        // when it is the last argument.
        const TOption& option = FindOption(name);
        if (!value) {
            if (i + 1 >= argc) {
                throw TUsageError{std::string(name) + " needs a value"};
            }
            // The next argument is taken as the value whatever it looks like, which lets "--weight
            // -5" pass a negative number.
            value = argv[++i];
        }
        if (const auto* field = std::get_if<TDoseField>(&option.Target)) {
            // The text is not converted here, so a bad field text only fails in CalculateDose,
            // after every usage error has had its chance.
            input.Text(*field) = std::string(*value);
        } else {
            const TChoice choice = std::get<TChoice>(option.Target);
            input.Choice(choice) = ParseIndex(name, *value, zavir2::ChoiceGroup(choice));
        }
    }
    return command;
}

} // namespace

int main(int argc, char** argv) {
    TCommand command;
    try {
        command = ParseArguments(argc, argv);
    } catch (const TUsageError& error) {
        std::cerr << "zavir2-cli: " << error.Message << " (try --help)\n";
        return ExitUsage;
    }
    switch (command.Action) {
    case TCommand::TAction::Help: {
        // Help is built in memory so that WriteOut writes it in one piece and can see a failed
        // write.
        std::ostringstream help;
        PrintHelp(help);
        return WriteOut(help.str(), ExitResult);
    }
    case TCommand::TAction::Version:
        return WriteOut("zavir2-cli " ZAVIR2_VERSION "\n", ExitResult);
    case TCommand::TAction::Calculate:
        break;
    }

    const zavir2::TDoseOutcome outcome = zavir2::CalculateDose(command.Input);
    // Only notices are printed, in the order they were made; correction events are skipped.
    for (const zavir2::TDoseEvent& event : outcome.Events) {
        if (event.Kind == zavir2::TDoseEvent::TKind::Notice) {
            std::cerr << event.Text << "\n";
        }
    }
    // The notices for fields corrected before the failing one are already on standard error by
    // this point.
    if (const auto* failure = outcome.Failure()) {
        std::cerr << zavir2::WithReportPeriod(failure->Message) << "\n";
        return ExitConversionFailure;
    }
    // When the outcome has no failure, it holds the result sentence.
    return WriteOut(outcome.Result()->Sentence + "\n", ExitResult);
}
