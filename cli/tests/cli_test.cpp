// Runs zavir2-cli as a process and checks its exit status and both streams.
#include "named_rows.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

using zavir2::testing::RowName;
using zavir2::testing::TNamedRow;

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// A failed system call fails the test that made it (GoogleTest reports the
// exception), rather than letting it go on with a descriptor or process that
// is not there.
[[noreturn]] void ThrowSystemError(const char* call) {
    throw std::system_error(errno, std::generic_category(), call);
}

// A temporary file for one of the program's streams, removed afterwards.
class TStreamFile {
public:
    TStreamFile() : Descriptor(mkstemp(Path.data())) {
        if (Descriptor < 0) {
            ThrowSystemError("mkstemp");
        }
    }
    TStreamFile(const TStreamFile&) = delete;
    TStreamFile& operator=(const TStreamFile&) = delete;
    ~TStreamFile() {
        close(Descriptor);
        std::remove(Path.c_str());
    }

    int Fd() const { return Descriptor; }

    std::string Read() const {
        std::ifstream file(Path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    // GoogleTest's folder for temporary files, from TEST_TMPDIR or TMPDIR.
    std::string Path = ::testing::TempDir() + "zavir2-cli-XXXXXX";
    int Descriptor;
};

// Where the program's standard output goes.
enum class TOut {
    File,   // a file that the test reads afterwards
    Full,   // /dev/full: every write fails for want of space
    Closed, // no descriptor 1 at all
};

// In the child: standard output where the case wants it.
bool RedirectOut(TOut to, const TStreamFile& file) {
    switch (to) {
    case TOut::File:
        return dup2(file.Fd(), STDOUT_FILENO) >= 0;
    case TOut::Full: {
        const int full = open("/dev/full", O_WRONLY);
        return full >= 0 && dup2(full, STDOUT_FILENO) >= 0 && close(full) == 0;
    }
    case TOut::Closed:
        return close(STDOUT_FILENO) == 0;
    }
    return false;
}

// Starts the program with exactly these arguments (no shell in between) and
// waits for it.
TRun RunCli(const std::vector<std::string>& arguments, TOut to = TOut::File) {
    const TStreamFile out;
    const TStreamFile err;
    std::vector<char*> argv;
#ifdef ZAVIR2_CLI_LAUNCHER
    // A cross-build's tests run under an emulator, and so must the program.
    argv.push_back(const_cast<char*>(ZAVIR2_CLI_LAUNCHER));
#endif
    argv.push_back(const_cast<char*>(ZAVIR2_CLI));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        ThrowSystemError("fork");
    }
    if (child == 0) {
        if (RedirectOut(to, out) && dup2(err.Fd(), STDERR_FILENO) >= 0) {
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            ThrowSystemError("waitpid");
        }
    }
    TRun run;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Out = out.Read();
    run.Err = err.Read();
    return run;
}

struct TCliCase : TNamedRow {
    std::vector<std::string> Arguments;
    int Status;
    std::string Out;
    std::string Err;
};

class Cli : public ::testing::TestWithParam<TCliCase> {};

TEST_P(Cli, ExitStatusAndStreams) {
    const TCliCase& c = GetParam();
    const TRun run = RunCli(c.Arguments);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out, c.Out);
    EXPECT_EQ(run.Err, c.Err);
}

const TCliCase Cases[] = {
    {"Defaults", {}, 0, "221 граммов при крепкости напитка 40°\n", ""},
    {"AgeFourteen", {"--age", "14"}, 0, "199 граммов при крепкости напитка 40°\n", ""},
    {"TextTakenWithItsBlank",
     {"--strength", " 40"},
     0,
     "221 граммов при крепкости напитка  40°\n",
     ""},
    {"HexStrength", {"--strength=$28"}, 0, "221 граммов при крепкости напитка $28°\n", ""},
    {"NegativeValueAfterOption",
     {"--weight", "-5"},
     0,
     "211 граммов при крепкости напитка 40°\n",
     "Рановато еще пить с таким весом\n"},
    {"AllChoices",
     {"--strength", "96", "--age",      "91", "--weight", "30", "--effect", "0",
      "--beer",     "0",  "--snacks",   "0",  "--sex",    "1",  "--level",  "0",
      "--smoking",  "2",  "--hangover", "1",  "--place",  "1",  "--time",   "2"},
     0,
     "54 граммов при крепкости напитка 96°\n",
     ""},
    {"NoticesInOrder",
     {"--strength", "100", "--age", "13", "--weight", "200"},
     0,
     "103 граммов при крепкости напитка 96°\n",
     "Больше в спирте не бывает :)\nРановато еще пить\nТы себя переоцениваешь...убавь вес\n"},
    {"ConversionFailure", {"--strength", "abc"}, 1, "", "'abc' is not a valid integer value.\n"},
    {"NoticeBeforeFailure",
     {"--strength", "3", "--age", ""},
     1,
     "",
     "Меньше градус не бывает\n'' is not a valid integer value.\n"},
    {"TrailingBlankFails", {"--weight", "70 "}, 1, "", "'70 ' is not a valid integer value.\n"},
    {"UnknownOption",
     {"--colour", "red"},
     2,
     "",
     "zavir2-cli: unknown option '--colour' (try --help)\n"},
    {"PositionalArgument", {"40"}, 2, "", "zavir2-cli: unknown option '40' (try --help)\n"},
    // Only an option's own name ends at "=": anything else is named whole.
    {"EqualsWithoutDashes", {"a=b"}, 2, "", "zavir2-cli: unknown option 'a=b' (try --help)\n"},
    {"SingleDashWithEquals",
     {"-strength=50"},
     2,
     "",
     "zavir2-cli: unknown option '-strength=50' (try --help)\n"},
    {"ShortenedName", {"--str", "50"}, 2, "", "zavir2-cli: unknown option '--str' (try --help)\n"},
    {"ShortenedNameWithEquals",
     {"--str=50"},
     2,
     "",
     "zavir2-cli: unknown option '--str' (try --help)\n"},
    {"MissingValue", {"--age"}, 2, "", "zavir2-cli: --age needs a value (try --help)\n"},
    {"IndexTooLarge",
     {"--beer", "2"},
     2,
     "",
     "zavir2-cli: --beer takes a number from 0 to 1, not '2' (try --help)\n"},
    {"IndexNegative",
     {"--snacks", "-1"},
     2,
     "",
     "zavir2-cli: --snacks takes a number from 0 to 3, not '-1' (try --help)\n"},
    {"IndexNotANumber",
     {"--time", "two"},
     2,
     "",
     "zavir2-cli: --time takes a number from 0 to 2, not 'two' (try --help)\n"},
    {"IndexWithTrailingLetter",
     {"--beer", "1x"},
     2,
     "",
     "zavir2-cli: --beer takes a number from 0 to 1, not '1x' (try --help)\n"},
    {"IndexWithFraction",
     {"--time", "2.5"},
     2,
     "",
     "zavir2-cli: --time takes a number from 0 to 2, not '2.5' (try --help)\n"},
    {"IndexWithBlank",
     {"--sex", " 1"},
     2,
     "",
     "zavir2-cli: --sex takes a number from 0 to 1, not ' 1' (try --help)\n"},
    {"InvalidUtf8QuotedByteForByte",
     {"--strength", "\xff\xfe"
                    "4\xc0"},
     1,
     "",
     "'\xff\xfe"
     "4\xc0' is not a valid integer value.\n"},
    {"ControlCharacters",
     {"--age", "2\t0\x1b[2J"},
     1,
     "",
     "'2\t0\x1b[2J' is not a valid integer value.\n"},
    {"RightToLeftMark",
     {"--weight", "\u200f70"},
     1,
     "",
     "'\u200f70' is not a valid integer value.\n"},
    {"HundredThousandDigits",
     {"--weight", std::string(100000, '7')},
     1,
     "",
     "'" + std::string(100000, '7') + "' is not a valid integer value.\n"},
    {"InvalidUtf8Option", {"--\xff"}, 2, "", "zavir2-cli: unknown option '--\xff' (try --help)\n"},
    {"UsageErrorBeforeCalculation",
     {"--strength", "abc", "--level", "9"},
     2,
     "",
     "zavir2-cli: --level takes a number from 0 to 3, not '9' (try --help)\n"},
    {"Version", {"--version"}, 0, "zavir2-cli " ZAVIR2_VERSION "\n", ""},
    {"VersionEndsTheReading", {"--version", "--colour"}, 0, "zavir2-cli " ZAVIR2_VERSION "\n", ""},
    {"VersionAfterOtherOptions",
     {"--age", "30", "--beer", "1", "--version"},
     0,
     "zavir2-cli " ZAVIR2_VERSION "\n",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Arguments, Cli, ::testing::ValuesIn(Cases), RowName());

// Standard output that cannot take what is written: the reason on standard
// error and a status of its own, whatever was to be written.
struct TWriteFailureCase : TNamedRow {
    std::vector<std::string> Arguments;
    TOut To;
    std::string Err;
};

class CliWriteFailure : public ::testing::TestWithParam<TWriteFailureCase> {};

TEST_P(CliWriteFailure, IsReportedWithStatus3) {
    const TWriteFailureCase& c = GetParam();
    const TRun run = RunCli(c.Arguments, c.To);
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Err, c.Err);
}

const std::string NoSpace =
    "zavir2-cli: cannot write to standard output: No space left on device\n";
const std::string NoDescriptor =
    "zavir2-cli: cannot write to standard output: Bad file descriptor\n";

const TWriteFailureCase WriteFailureCases[] = {
    {"ResultToFullDevice", {}, TOut::Full, NoSpace},
    {"ResultToClosedOutput", {}, TOut::Closed, NoDescriptor},
    {"NoticeThenResultToFullDevice", {"--age", "12"}, TOut::Full, "Рановато еще пить\n" + NoSpace},
    {"HelpToFullDevice", {"--help"}, TOut::Full, NoSpace},
    {"VersionToClosedOutput", {"--version"}, TOut::Closed, NoDescriptor},
};

INSTANTIATE_TEST_SUITE_P(Output, CliWriteFailure, ::testing::ValuesIn(WriteFailureCases),
                         RowName());

TEST(CliHelp, ListsEveryQuestionWithNumberedAnswers) {
    const TRun run = RunCli({"--help"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    for (const char* expected :
         {"--strength TEXT", "--hangover N", "Пивом запивать будем ?",
          "      0  Расслабиться  (default)", "      2  Напиться до поросячего визга",
          "      3  Мастер !", "      2  Одним махом",
          // The program's own options stand apart, after a blank line.
          "\n\n  -h, --help"}) {
        EXPECT_NE(run.Out.find(expected), std::string::npos) << expected;
    }
}

// Each option line is "  TERM  DESCRIPTION": the descriptions must start in
// one column, padded with spaces, whatever the length of the option.
TEST(CliHelp, DescriptionsStartInOneColumn) {
    const TRun run = RunCli({"--help"});
    ASSERT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out.find('\t'), std::string::npos) << "--help separates with a tab";
    std::istringstream lines(run.Out);
    std::string line;
    std::vector<std::string> terms;
    std::size_t column = 0;
    while (std::getline(lines, line)) {
        if (!line.starts_with("  -")) {
            continue;
        }
        const std::size_t gap = line.find("  ", 2);
        ASSERT_NE(gap, std::string::npos) << line;
        const std::size_t start = line.find_first_not_of(' ', gap);
        if (terms.empty()) {
            column = start;
        }
        EXPECT_EQ(start, column) << line;
        terms.push_back(line.substr(2, gap - 2));
    }
    EXPECT_EQ(terms.size(), 14U) << "12 options, --help and --version";
    EXPECT_NE(std::find(terms.begin(), terms.end(), "-h, --help"), terms.end());
}

// However help is asked for, and wherever among the options, it is the same
// help, and nothing is calculated.
TEST(CliHelp, AskedForAnyWayIsTheSameHelp) {
    const TRun help = RunCli({"--help"});
    ASSERT_EQ(help.Status, 0);
    ASSERT_TRUE(help.Out.starts_with("Usage: zavir2-cli")) << help.Out;
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"-h"}, {"--strength", "3", "--help"}, {"--age=12", "--beer", "1", "-h"}}) {
        const TRun run = RunCli(arguments);
        EXPECT_EQ(run.Status, 0) << arguments.back();
        EXPECT_EQ(run.Err, "") << arguments.back();
        EXPECT_EQ(run.Out, help.Out) << arguments.back();
    }
}

} // namespace
