// The 99 host programs and the two state chunks (program chunk, bank chunk), byte by byte, with
// short chunks and the default program file.

#include "support/DeviceFiles.h"
#include "support/ProcessorFixture.h"
#include "support/ProgramListHost.h"

#include "device/FileMan.h"

#include <cstring>
#include <string>
#include <thread>

namespace
{
constexpr juce::uint32 kEditBufferReplaced = 0x11000000;
constexpr int kRecord = 1024;
constexpr int kBankHeader = 29;
constexpr int kPatchHeader = 33;

Bytes bytesOf(const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const juce::uint8*>(block.getData());
    return Bytes(p, p + block.getSize());
}

Bytes program(juce::uint8 fill)
{
    Bytes p(kRecord, fill);
    p[100] = static_cast<juce::uint8>(fill + 1);
    return p;
}

class HostPrograms : public ProcessorFixture
{
public:
    Bytes editBuffer() { return Bytes(state().m_PresetBank->m_Patch.begin(), state().m_PresetBank->m_Patch.end()); }
    Bytes presetProgram(int k) { return bytesOf(state().m_PresetBank->GetDataM(k)); }
    void setEditBuffer(const Bytes& bytes) { std::memcpy(state().m_PresetBank->m_Patch.getRawDataPointer(), bytes.data(), kRecord); }

    Bytes bankChunk()
    {
        juce::MemoryBlock block;
        processor().getStateInformation(block);
        return bytesOf(block);
    }

    Bytes programChunk()
    {
        juce::MemoryBlock block;
        processor().getCurrentProgramStateInformation(block);
        return bytesOf(block);
    }

    static Bytes slice(const Bytes& bytes, size_t at, size_t size) { return Bytes(bytes.begin() + (long) at, bytes.begin() + (long) (at + size)); }

    // Builds the processor again with a default program file holding bytes.
    void rebuildWithDefaultProgram(const Bytes& bytes)
    {
        destroy();
        DeviceFiles::write(FileMan::DefaultProgramFile(), bytes);
        build();
    }
};

Bytes programChunkWith(const std::string& header, const Bytes& record)
{
    Bytes chunk(header.begin(), header.end());
    chunk.insert(chunk.end(), record.begin(), record.end());
    return chunk;
}
} // namespace

TEST_F(HostPrograms, NinetyNineProgramsNamedAfterThePresetBank)
{
    auto& p = processor();
    EXPECT_EQ(p.getNumPrograms(), 99);
    for (int k = 0; k < 99; ++k)
        ASSERT_EQ(p.getProgramName(k), state().m_PresetBank->get_ProgramName(k));
    EXPECT_TRUE(p.getProgramName(0).isNotEmpty());
    EXPECT_EQ(p.getProgramName(99), "");
    EXPECT_EQ(p.getProgramName(-1), "");

    EXPECT_EQ(state().m_HostProgram.load(), -1) << "no default program file";
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(state().m_HostProgram.load(), 0);
}

TEST_F(HostPrograms, HeadersAreTheirCharacters)
{
    auto& p = processor();
    juce::MemoryBlock block;
    p.addHeader(p.Header_Bank(), block);
    EXPECT_EQ(bytesOf(block), DeviceFiles::bytesOf("Divovor12TervixBankVersion100"));
    block.reset();
    p.addHeader(p.Header_Patch(), block);
    EXPECT_EQ(bytesOf(block), DeviceFiles::bytesOf("Divovor12TervixSettingsVersion100"));
    p.addHeader({}, block);
    EXPECT_EQ(block.getSize(), 33u);
}

TEST_F(HostPrograms, FirstBankChunkStoresTheEditBufferAsProgramZero)
{
    const auto former = presetProgram(0);
    setEditBuffer(program(7));
    const auto chunk = bankChunk();

    ASSERT_EQ(chunk.size(), 102432u) << "the bank chunk and the program number";
    EXPECT_EQ(slice(chunk, 0, kBankHeader), DeviceFiles::bytesOf("Divovor12TervixBankVersion100"));
    EXPECT_EQ(slice(chunk, kBankHeader, kRecord), former) << "the programs keep the former program 0";
    for (int k = 1; k < 99; ++k)
        ASSERT_EQ(slice(chunk, kBankHeader + (size_t) k * kRecord, kRecord), presetProgram(k)) << k;
    EXPECT_EQ(slice(chunk, 101405, kRecord), program(7));
    EXPECT_EQ(chunk[102429], 0);
    EXPECT_EQ(presetProgram(0), program(7));
    EXPECT_EQ(state().m_HostProgram.load(), 0);
}

TEST_F(HostPrograms, StoredProgramIsTheEditBufferWithTheHostProgramIndex)
{
    auto& p = processor();
    p.setCurrentProgram(5);
    EXPECT_EQ(editBuffer(), presetProgram(5));
    const auto program5 = presetProgram(5);
    setEditBuffer(program(9));

    // Edits since the last store into a host program are kept with the project.
    const auto chunk = bankChunk();
    EXPECT_EQ(slice(chunk, 101405, kRecord), program(9));
    EXPECT_EQ(chunk[102429], 5);
    EXPECT_EQ(slice(chunk, kBankHeader + 5 * kRecord, kRecord), program5);
    EXPECT_EQ(presetProgram(5), program5) << "the bank chunk stores nothing into the programs";

    const auto patch = programChunk();
    ASSERT_EQ(patch.size(), 1057u);
    EXPECT_EQ(slice(patch, 0, kPatchHeader), DeviceFiles::bytesOf("Divovor12TervixSettingsVersion100"));
    EXPECT_EQ(slice(patch, kPatchHeader, kRecord), program(9));
    EXPECT_EQ(presetProgram(5), program(9)) << "the program chunk stores the edit buffer";
}

TEST_F(HostPrograms, ProgramChunkIsLoadedWhateverItsHeader)
{
    auto& p = processor();
    p.setCurrentProgram(4);
    codes();
    const auto chunk = programChunkWith(std::string(33, 'x'), program(3));
    p.setCurrentProgramStateInformation(chunk.data(), (int) chunk.size());
    EXPECT_EQ(presetProgram(4), program(3));
    EXPECT_EQ(editBuffer(), program(3));
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { kEditBufferReplaced }));
}

TEST_F(HostPrograms, BankChunkRestoresProgramsEditBufferAndHostProgram)
{
    auto& p = processor();
    p.setCurrentProgram(7);
    p.changeProgramName(3, "Round Trip");
    setEditBuffer(program(11));
    const auto chunk = bankChunk();

    // Another instance, with its own program, edits and performance values, takes the chunk:
    // the sound it was saved with comes back, and the instrument hears nothing of it.
    destroy();
    build();
    openOutput();
    auto& fresh = processor();
    fresh.setCurrentProgram(2);
    setEditBuffer(program(20));
    state().m_Bank = 3;
    state().m_Program = 40;
    state().m_Slider1 = 90;
    state().m_Slider2 = 91;
    state().m_SliderPress = 92;
    state().m_Latch1 = 1;
    state().m_Latch2 = 1;
    fresh.setParameter(625, 0.5f);
    fresh.setParameter(631, 0.0f);
    fresh.setParameter(880, 0.5f);
    m_Backend.clearRecords();
    codes();
    fresh.setStateInformation(chunk.data(), (int) chunk.size());
    EXPECT_EQ(fresh.getProgramName(3), "Round Trip");
    EXPECT_EQ(editBuffer(), program(11));
    EXPECT_EQ(state().m_HostProgram.load(), 3) << "renamed last, so current";
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { kEditBufferReplaced }));
    EXPECT_TRUE(sentBytes().empty());

    // What the chunk does not hold reads as in a reopened project.
    EXPECT_EQ(fresh.getParameter(618), 0.0f);
    for (int index = 619; index <= 623; ++index)
        EXPECT_EQ(fresh.getParameter(index), 0.0f) << index;
    EXPECT_EQ(fresh.getParameter(625), 0.0f);
    EXPECT_EQ(fresh.getParameter(631), 100.0f / 127.0f);
    EXPECT_EQ(fresh.getParameter(880), 0.0f);

    // And the chunk comes back byte for byte.
    EXPECT_EQ(bankChunk(), chunk);
}

TEST_F(HostPrograms, OlderAndUnusualBankChunksStillLoad)
{
    auto& p = processor();
    p.setCurrentProgram(4);
    auto chunk = bankChunk();

    // (what, stored program, index byte, host program and edit buffer afterwards)
    struct Case
    {
        const char* what;
        Bytes stored;
        juce::uint8 index;
        int hostProgram;
    };
    const Case cases[] = {
        // Made before the edit buffer was stored: the host program's own bytes stand there.
        { "older chunk", slice(chunk, kBankHeader + 6 * kRecord, kRecord), 6, 6 },
        { "last program", program(40), 98, 98 },
        { "index past the programs", program(41), 99, 4 },
        { "index 255", program(42), 255, 4 },
    };
    for (const auto& c : cases)
    {
        p.setCurrentProgram(4);
        std::copy(c.stored.begin(), c.stored.end(), chunk.begin() + 101405);
        chunk[102429] = c.index;
        p.setStateInformation(chunk.data(), (int) chunk.size());
        EXPECT_EQ(editBuffer(), c.stored) << c.what;
        EXPECT_EQ(state().m_HostProgram.load(), c.hostProgram) << c.what;
    }

    // A chunk that stops inside the stored program: the programs, nothing else.
    setEditBuffer(program(50));
    p.setStateInformation(chunk.data(), 102000);
    EXPECT_EQ(editBuffer(), program(50));
    EXPECT_EQ(state().m_HostProgram.load(), 4);
}

// The host's state ends with the program number it was saved with (bank, program): a host that sets
// "Program No." back after the state (Ardour's port values, Qtractor's saved parameters) finds it
// there already and loads nothing over the restored sound.
TEST_F(HostPrograms, TheStateCarriesItsProgramNumber)
{
    auto& p = processor();
    openOutput();
    p.CHANGE_PARAMETER(1024, 2 * 99 + 40, true, true, true);
    setEditBuffer(program(33));
    const auto saved = bankChunk();
    ASSERT_EQ(saved.size(), (size_t) TervixAudioProcessor::kStateSize);
    EXPECT_EQ(slice(saved, 102430, 2), (Bytes { 2, 40 }));

    // (what, the state, Program No. afterwards)
    struct Case
    {
        const char* what;
        Bytes state;
        int number;
    };
    auto withNumber = [&](juce::uint8 bank, juce::uint8 slot) {
        auto state = saved;
        state[102430] = bank;
        state[102431] = slot;
        return state;
    };
    const Case cases[] = {
        { "saved with a program number", saved, 2 * 99 + 40 },
        { "older state, without one", slice(saved, 0, 102430), 0 },
        { "bank past the eight", withNumber(8, 3), 0 },
        { "program past the 99", withNumber(1, 99), 0 },
        { "none known when saved", withNumber(0xFF, 0xFF), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        destroy();
        build();
        openOutput();
        auto& fresh = processor();
        fresh.setStateInformation(c.state.data(), (int) c.state.size());
        EXPECT_EQ(editBuffer(), program(33));
        EXPECT_EQ(fresh.getParameter(618), c.number / 791.0f);

        // The host sets back what it saved: nothing is loaded, nothing sent.
        m_Backend.clearRecords();
        fresh.setParameter(618, c.number / 791.0f);
        EXPECT_EQ(editBuffer(), program(33));
        EXPECT_TRUE(sentBytes().empty());
    }
}

TEST_F(HostPrograms, ChangeProgramNameMakesItCurrent)
{
    auto& p = processor();
    codes();
    p.changeProgramName(3, "Brass Lead");
    EXPECT_EQ(p.getProgramName(3), "Brass Lead");
    EXPECT_EQ(state().m_HostProgram.load(), 3);
    EXPECT_EQ(editBuffer(), presetProgram(3));
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { kEditBufferReplaced }));
}

TEST_F(HostPrograms, ShortChunksChangeNothing)
{
    auto& p = processor();
    p.setCurrentProgram(1);
    const auto programs = bankChunk();
    const auto edit = editBuffer();
    codes();

    // Exactly sized heap blocks, so a read past the end would be seen.
    for (const int size : { 0, 1, 29, 33, 1056, 101404 })
    {
        std::vector<juce::uint8> chunk(static_cast<size_t>(size), 0x5A);
        p.setStateInformation(chunk.data(), size);
        if (size < 1057)
            p.setCurrentProgramStateInformation(chunk.data(), size);
    }
    p.setStateInformation(nullptr, 102430);
    p.setCurrentProgramStateInformation(nullptr, 1057);
    p.setStateInformation(programs.data(), -1);
    EXPECT_EQ(bankChunk(), programs);
    EXPECT_EQ(editBuffer(), edit);
    EXPECT_TRUE(codes().empty());

    // The shortest accepted chunks: the 99 programs; one program.
    std::vector<juce::uint8> least(101405, 0x21);
    p.setStateInformation(least.data(), (int) least.size());
    EXPECT_EQ(presetProgram(98), Bytes(kRecord, 0x21));
    std::vector<juce::uint8> one(1057, 0x22);
    p.setCurrentProgramStateInformation(one.data(), (int) one.size());
    EXPECT_EQ(editBuffer(), Bytes(kRecord, 0x22));
}

TEST_F(HostPrograms, HostProgramNumbersAreKeptWithinTheBank)
{
    // Asked for -> taken, by both ways a host names a program.
    const std::pair<int, int> cases[] = { { 300, 98 }, { 99, 98 }, { 98, 98 }, { -4, 0 }, { 0, 0 } };
    auto& p = processor();
    for (const auto& [asked, taken] : cases)
    {
        p.setCurrentProgram(asked);
        EXPECT_EQ(p.getCurrentProgram(), taken) << asked;
        EXPECT_EQ(editBuffer(), presetProgram(taken)) << asked;
        const auto chunk = bankChunk();
        EXPECT_EQ(slice(chunk, 101405, kRecord), presetProgram(taken)) << asked;
        EXPECT_EQ(chunk[102429], taken) << asked;

        p.setCurrentProgram(10);
        p.changeProgramName(asked, "Renamed");
        EXPECT_EQ(p.getCurrentProgram(), taken) << asked;
        EXPECT_EQ(editBuffer(), presetProgram(taken)) << asked;
    }
}

TEST_F(HostPrograms, DefaultProgramFile)
{
    // Any ten characters after the program-chunk tag; a longer file reads its first program.
    auto file = programChunkWith("Divovor12TervixSettingsVersionXYZ", program(5));
    file.resize(4000, 0xEE);
    rebuildWithDefaultProgram(file);
    EXPECT_EQ(state().m_HostProgram.load(), 0);
    EXPECT_EQ(presetProgram(0), program(5));
    EXPECT_EQ(editBuffer(), program(5));

    const std::pair<const char*, Bytes> ignored[] = {
        { "bank chunk", programChunkWith("Divovor12TervixBankVersion100", Bytes(2000, 1)) },
        { "short", Bytes(file.begin(), file.begin() + 1056) },
        { "empty", Bytes() },
    };
    for (const auto& [what, bytes] : ignored)
    {
        rebuildWithDefaultProgram(bytes);
        EXPECT_EQ(state().m_HostProgram.load(), -1) << what;
        EXPECT_EQ(editBuffer(), Bytes(kRecord, 0)) << what;
    }

    destroy();
    FileMan::DefaultProgramFile().deleteFile();
    FileMan::DefaultProgramFile().createDirectory();
    build();
    EXPECT_EQ(state().m_HostProgram.load(), -1) << "a folder";
}

// A state or a program chunk the host restores that renames host programs tells the host that its
// program list changed (it keeps the names it listed until then), on the host's thread: from
// another thread the notice waits for the plug-in's next turn there. Names that stay send nothing.
TEST_F(HostPrograms, RestoredProgramNamesAreToldToTheHostOnItsThread)
{
    ProgramListHost host;
    auto& p = processor();
    p.setIComponentHandler(host.handler());
    p.prepareToPlay(48000.0, 512);
    // What the beat tells a host that just connected is told before the notices are counted.
    awaitBeats();
    const auto plain = bankChunk();
    p.changeProgramName(5, "Renamed Five");
    const auto renamedState = bankChunk();
    p.setStateInformation(plain.data(), (int) plain.size());
    p.setCurrentProgram(5);
    const auto plainChunk = programChunk();

    const struct
    {
        const char* what;
        const Bytes& chunk;
        bool whole;
        bool otherThread;
        int told;
    } cases[] = {
        { "a state that renames", renamedState, true, false, 1 },
        { "the same state again", renamedState, true, false, 0 },
        { "a program chunk that renames the current program back", plainChunk, false, false, 1 },
        { "the same program chunk again", plainChunk, false, false, 0 },
        { "a state that renames, from another thread", renamedState, true, true, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int before = host.listChanges;
        const auto restore = [&] {
            if (c.whole)
                p.setStateInformation(c.chunk.data(), (int) c.chunk.size());
            else
                p.setCurrentProgramStateInformation(c.chunk.data(), (int) c.chunk.size());
        };
        if (c.otherThread)
        {
            std::thread(restore).join();
            EXPECT_EQ(host.listChanges, before) << "not from another thread";
            // Told by the plug-in's next turn on the host's thread; after that, nothing more.
            EXPECT_TRUE(Wait::until([&] { return host.listChanges - before >= c.told; }, 10000, true));
            awaitBeats();
        }
        else
        {
            restore();
        }
        EXPECT_EQ(host.listChanges - before, c.told);
        EXPECT_EQ(host.offThread, 0);
        if (c.told > 0)
        {
            EXPECT_EQ(host.lastList, TervixAudioProcessor::kProgramListId);
        }
    }
    EXPECT_EQ(p.getProgramName(5), "Renamed Five");
    p.setIComponentHandler(nullptr);
}
