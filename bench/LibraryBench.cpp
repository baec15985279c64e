#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "device/programs/DSIProgBank.h"
#include "library/HmsFile.h"
#include "support/LibraryRecords.h"
#include "support/TempHome.h"

// The program library at 100,000 records: importing the eight device banks into it, one repaint
// of its list, saving and loading its file, and the duplicate check of one more record.

namespace
{
constexpr int kLibrary = 100000;

// 100,000 distinct records, built once: every record carries its number in its first bytes.
const juce::MemoryBlock& bigLibrary()
{
    static const juce::MemoryBlock block = [] {
        juce::MemoryBlock b((size_t) kLibrary * 1024, false);
        const auto base = LibraryRecords::record(1, "Library", 0);
        auto* bytes = static_cast<juce::uint8*>(b.getData());
        for (int i = 0; i < kLibrary; ++i)
        {
            auto* r = bytes + (size_t) i * 1024;
            std::memcpy(r, base.data(), 1024);
            std::memcpy(r, &i, sizeof i);
            r[426] = (juce::uint8) (i % 26);
        }
        return b;
    }();
    return block;
}

void fill(HmsFile& list)
{
    auto copy = bigLibrary();
    list.LIB.assign(std::move(copy), 0);
    list.Populate_Lib(0);
}

// The eight banks of the device: 792 programs, each bank of 99 distinct ones.
juce::OwnedArray<Bank_Program>& deviceBanks()
{
    static juce::OwnedArray<Bank_Program> banks = [] {
        juce::OwnedArray<Bank_Program> b;
        for (int k = 0; k < 8; ++k)
        {
            auto* bank = b.add(new Bank_Program("Bank " + juce::String(k)));
            for (int p = 0; p < 99; ++p)
            {
                const auto r = LibraryRecords::record(10000 + k * 99 + p, "Bank", p % 26);
                bank->m_Data.addArray(r.data(), (int) r.size());
            }
        }
        return b;
    }();
    return banks;
}
} // namespace

// As the user does it: each bank staged, then appended to the library (answer YES).
static void BM_LibraryImportEightBanksInto100k(benchmark::State& state)
{
    HmsFile list;
    list.setSize(334, 510);
    auto& banks = deviceBanks();
    for (auto _ : state)
    {
        state.PauseTiming();
        fill(list);
        state.ResumeTiming();
        for (auto* bank : banks)
        {
            list.Add_From_Bank(bank, 99);
            list.from_m_Lib_to_LIB(true);
        }
        benchmark::DoNotOptimize(list.LIB.size());
    }
    if (list.LIB.size() != kLibrary + 792)
        state.SkipWithError("wrong library size");
}
BENCHMARK(BM_LibraryImportEightBanksInto100k)->Unit(benchmark::kMillisecond)->Iterations(BenchRun::iterations(20));

// ADD CURRENT's question: is the edit buffer in a library of 100,000 already?
static void BM_LibraryDuplicateCheckIn100k(benchmark::State& state)
{
    HmsFile list;
    fill(list);
    const auto probe = LibraryRecords::record(5, "Probe", 3);
    list.LIB.indexOf(probe.data());   // the index is built on the first search
    for (auto _ : state)
        benchmark::DoNotOptimize(list.LIB.indexOf(probe.data()));
}
BENCHMARK(BM_LibraryDuplicateCheckIn100k)->Unit(benchmark::kMicrosecond);

static void BM_LibraryListRepaint100k(benchmark::State& state)
{
    HmsFile list;
    list.setSize(334, 510);
    fill(list);
    list.setTopRow(kLibrary / 2);
    list.m_SelectedRow = kLibrary / 2 + 3;
    juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        list.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(0, 0));
    }
}
BENCHMARK(BM_LibraryListRepaint100k)->Unit(benchmark::kMillisecond);

static void BM_LibrarySaveFile100k(benchmark::State& state)
{
    TempHome home;
    const auto file = home.folder().getChildFile("big.p12l");
    HmsFile list;
    fill(list);
    for (auto _ : state)
        if (! list.Save_Library_File(file))
            state.SkipWithError("not written");
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) file.getSize());
}
BENCHMARK(BM_LibrarySaveFile100k)->Unit(benchmark::kMillisecond)->Iterations(BenchRun::iterations(10));

static void BM_LibraryLoadFile100k(benchmark::State& state)
{
    TempHome home;
    const auto file = home.folder().getChildFile("big.p12l");
    {
        HmsFile list;
        fill(list);
        list.Save_Library_File(file);
    }
    HmsFile list;
    for (auto _ : state)
        if (! list.Load_Library_File(file) || list.LIB.size() != kLibrary)
            state.SkipWithError("not read");
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) file.getSize());
}
BENCHMARK(BM_LibraryLoadFile100k)->Unit(benchmark::kMillisecond)->Iterations(BenchRun::iterations(10));

// "From Library File" of a 100,000-record file: every record staged through the duplicate check.
static void BM_LibraryStageFile100k(benchmark::State& state)
{
    HmsFile list;
    auto block = bigLibrary();
    for (auto _ : state)
    {
        list.m_DistributeData(block, 0);
        benchmark::DoNotOptimize(list.m_Lib.size());
    }
}
BENCHMARK(BM_LibraryStageFile100k)->Unit(benchmark::kMillisecond)->Iterations(BenchRun::iterations(5));
