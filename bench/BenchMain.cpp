#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "BenchRun.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace
{
// The console's report, counting the benchmarks that ended in an error.
class ErrorCountingReporter : public benchmark::ConsoleReporter
{
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            m_Errors += run.error_occurred ? 1 : 0;
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    int m_Errors = 0;
};
} // namespace

int main(int argc, char** argv)
{
    // Benchmarks never touch the real settings folder.
    char pattern[] = "/tmp/tervix-bench-home-XXXXXX";
    const char* home = mkdtemp(pattern);
    if (home == nullptr)
        return 1;
    setenv("HOME", home, 1);

    int errors = 0;
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize(&argc, argv);
        if (BenchRun::once())
        {
            // Run to show that each comes to its end: one that fails fails the run.
            ErrorCountingReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Defaults
                                                                  : benchmark::ConsoleReporter::OO_Tabular);
            benchmark::RunSpecifiedBenchmarks(&reporter);
            errors = reporter.m_Errors;
        }
        else
        {
            benchmark::RunSpecifiedBenchmarks();
        }
        benchmark::Shutdown();
        juce::DeletedAtShutdown::deleteAll();
    }
    juce::File(home).deleteRecursively();
    return errors == 0 ? 0 : 1;
}
