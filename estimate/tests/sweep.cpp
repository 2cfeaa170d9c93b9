// Runs the estimate's arithmetic on every in-range input (92 strengths, 78
// ages, 151 weights and 15,552 sets of answers: 16,851,773,952 inputs) with
// x87 long double and with plain double, and writes as table rows for the
// tests every input on which double ends on another whole number of grams
// (double_differs.inc) and every K-th input, in input order, whose q is an
// exact tie before rounding (ties.inc). With --portable it also runs the
// estimate's own arithmetic and counts every stored value, at every step of
// every input, that differs from x87; it must find none.
//
//   estimate_sweep [--portable] [--threads N] [--tie-every K] [--tables DIR]
//
// Takes minutes without --portable and much longer with it, so it reports
// each strength done on standard error.
#include "dose_value.h"
#include "x87.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

static_assert(ZAVIR2_X87_LONG_DOUBLE, "the sweep needs x87 long double as its reference");

namespace {

using namespace zavir2;
using namespace zavir2::dose_value;

constexpr int WeightCount = 180 - 30 + 1;

struct TValues {
    double X87, Double, Portable;
};

struct TSweep {
    bool Portable = false;
    std::array<long double, WeightCount> X87Shares{};
    std::array<double, WeightCount> DoubleShares{};
    std::array<TExtended, WeightCount> PortableShares{};
};

struct TFound {
    std::vector<std::string> DoubleRows, TieRows;
    unsigned long long Inputs = 0, Mismatches = 0;
};

std::string Row(const TDoseNumbers& n, const std::array<int, ChoiceCount>& choices,
                long long grams) {
    char row[96];
    std::snprintf(row, sizeof row, "{%d, %d, %d, {%d, %d, %d, %d, %d, %d, %d, %d, %d}, %lld},",
                  n.Strength, n.Age, n.Weight, choices[0], choices[1], choices[2], choices[3],
                  choices[4], choices[5], choices[6], choices[7], choices[8], grams);
    return row;
}

class TWalker {
public:
    TWalker(const TSweep& sweep, TFound& found) : Sweep(sweep), Found(found) {}

    void Strength(std::int32_t strength) {
        Numbers.Strength = strength;
        const auto& items = ChoiceGroup(TChoice::Effect).Items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Choices[0] = static_cast<int>(i);
            Answer(1, Check({EffectStep<long double>(items[i], strength),
                             EffectStep<double>(items[i], strength),
                             Sweep.Portable ? EffectStep<TExtended>(items[i], strength) : 0.0}));
        }
    }

private:
    const TSweep& Sweep;
    TFound& Found;
    TDoseNumbers Numbers{};
    std::array<int, ChoiceCount> Choices{};

    TValues Check(const TValues& v) {
        if (Sweep.Portable && v.Portable != v.X87) {
            ++Found.Mismatches;
        }
        return v;
    }

    // The questions in the order in which they act, the age between the
    // experience and the smoking.
    void Answer(std::size_t question, const TValues& v) {
        if (question == ChoiceCount) {
            Weights(v);
            return;
        }
        if (question == static_cast<std::size_t>(TChoice::Smoking) && Numbers.Age == 0) {
            for (std::int32_t age = 14; age <= 91; ++age) {
                Numbers.Age = age;
                Answer(question,
                       Check({AgeStep<long double>(age, v.X87), AgeStep<double>(age, v.Double),
                              Sweep.Portable ? AgeStep<TExtended>(age, v.Portable) : 0.0}));
            }
            Numbers.Age = 0;
            return;
        }
        const auto& items = ChoiceGroup(static_cast<TChoice>(question)).Items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Choices[question] = static_cast<int>(i);
            Answer(question + 1,
                   Check({Apply<long double>(items[i], v.X87), Apply<double>(items[i], v.Double),
                          Sweep.Portable ? Apply<TExtended>(items[i], v.Portable) : 0.0}));
        }
    }

    void Weights(const TValues& v) {
        for (int i = 0; i < WeightCount; ++i) {
            const double x87 = WeightStep(Sweep.X87Shares[static_cast<std::size_t>(i)], v.X87);
            const double plain =
                WeightStep(Sweep.DoubleShares[static_cast<std::size_t>(i)], v.Double);
            if (Sweep.Portable) {
                Check({x87, plain,
                       WeightStep(Sweep.PortableShares[static_cast<std::size_t>(i)], v.Portable)});
            }
            ++Found.Inputs;
            const long long grams = WholeGrams(x87);
            const bool differs = grams != WholeGrams(plain);
            const bool tie = x87 - std::floor(x87) == 0.5;
            if (!differs && !tie) {
                continue;
            }
            TDoseNumbers numbers = Numbers;
            numbers.Weight = 30 + i;
            const std::string row = Row(numbers, Choices, grams);
            // A tie on which double also goes wrong belongs in both tables:
            // the ties are only sampled, and the double table must be whole.
            if (differs) {
                Found.DoubleRows.push_back(row);
            }
            if (tie) {
                Found.TieRows.push_back(row);
            }
        }
    }
};

bool WriteTable(const std::string& path, const std::string& command,
                const std::vector<std::string>& rows) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    std::fprintf(file, "// Written by %s (estimate/tests/sweep.cpp); do not edit.\n",
                 command.c_str());
    for (const std::string& row : rows) {
        std::fprintf(file, "%s\n", row.c_str());
    }
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    TSweep sweep;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::size_t tieEvery = 1;
    std::string tables = ".";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--portable") {
            sweep.Portable = true;
        } else if (argument == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::atoi(argv[++i]));
        } else if (argument == "--tie-every" && i + 1 < argc) {
            tieEvery = static_cast<std::size_t>(std::max(1, std::atoi(argv[++i])));
        } else if (argument == "--tables" && i + 1 < argc) {
            tables = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--portable] [--threads N] [--tie-every K] [--tables DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    for (int i = 0; i < WeightCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        sweep.X87Shares[index] = WeightShare<long double>(30 + i);
        sweep.DoubleShares[index] = WeightShare<double>(30 + i);
        sweep.PortableShares[index] = WeightShare<TExtended>(30 + i);
    }

    // One strength at a time to each thread; the rows are put back in input
    // order at the end. Every strength is the same amount of work, so the
    // strengths done tell how far the run has come.
    constexpr int Strengths = 96 - 5 + 1;
    std::vector<TFound> found(Strengths);
    std::atomic<int> next{5};
    std::atomic<int> done{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int strength = next++; strength <= 96; strength = next++) {
                TWalker(sweep, found[static_cast<std::size_t>(strength - 5)]).Strength(strength);
                const int finished = ++done;
                const double minutes =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                        .count() /
                    60;
                std::fprintf(stderr, "%d of %d strengths, %.1f min, about %.1f min to go\n",
                             finished, Strengths, minutes,
                             minutes / finished * (Strengths - finished));
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }

    TFound total;
    for (TFound& part : found) {
        total.Inputs += part.Inputs;
        total.Mismatches += part.Mismatches;
        total.DoubleRows.insert(total.DoubleRows.end(), part.DoubleRows.begin(),
                                part.DoubleRows.end());
        total.TieRows.insert(total.TieRows.end(), part.TieRows.begin(), part.TieRows.end());
    }
    std::vector<std::string> ties;
    for (std::size_t i = 0; i < total.TieRows.size(); i += tieEvery) {
        ties.push_back(total.TieRows[i]);
    }
    const std::string command = "estimate_sweep --tie-every " + std::to_string(tieEvery);
    if (!WriteTable(tables + "/double_differs.inc", command, total.DoubleRows) ||
        !WriteTable(tables + "/ties.inc", command, ties)) {
        return 2;
    }
    std::fprintf(stderr, "%llu inputs, %zu where double gives other grams, %zu ties", total.Inputs,
                 total.DoubleRows.size(), total.TieRows.size());
    if (sweep.Portable) {
        std::fprintf(stderr, ", %llu stored values where the portable arithmetic differs from x87",
                     total.Mismatches);
    }
    std::fprintf(stderr, "; %.1f CPU-minutes\n",
                 static_cast<double>(std::clock()) / CLOCKS_PER_SEC / 60);
    return total.Mismatches == 0 ? 0 : 1;
}
