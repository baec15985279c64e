#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Benchmarks never touch the real settings folder.
    char pattern[] = "/tmp/tervix-bench-home-XXXXXX";
    const char* home = mkdtemp(pattern);
    if (home == nullptr)
        return 1;
    setenv("HOME", home, 1);

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        juce::DeletedAtShutdown::deleteAll();
    }
    juce::File(home).deleteRecursively();
    return 0;
}
