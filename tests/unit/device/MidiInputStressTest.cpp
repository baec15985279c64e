// The MIDI input's own thread receives dumps and program changes while the message thread reads
// the edit buffer, the banks and the globals as the screen does. Under ThreadSanitizer a write
// from the input thread into what the screen reads shows here.

#include "support/DumpFrames.h"
#include "support/ProtocolFixture.h"

#include "device/programs/ProgramFormat.h"
#include "params/Numbering.h"

#include <atomic>
#include <thread>

namespace
{
namespace PF = ProgramFormat;

Bytes filled(int seed)
{
    Bytes r(PF::kRecordSize);
    for (int i = 0; i < PF::kRecordSize; ++i)
        r[static_cast<size_t>(i)] = static_cast<juce::uint8>((i + seed * 13) % 128);
    return r;
}

Bytes globalDump(int seed)
{
    Bytes f { 0xF0, 0x01, 0x2B, Numbering::kGlobalDump };
    for (int i = 0; i < 100; ++i)
        f.push_back(static_cast<juce::uint8>((i + seed) % 128));
    f.push_back(0xF7);
    return f;
}
} // namespace

class MidiInputStress : public ProtocolFixture
{
};

TEST_F(MidiInputStress, DumpsFromTheInputThreadWhileTheScreenReads)
{
    constexpr int kRounds = 150;
    constexpr int kBank = 2;
    std::atomic<bool> finished { false };
    std::thread input([&] {
        auto feed = [&](const Bytes& bytes) {
            state().handleIncomingMidiMessage(nullptr, juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
        };
        for (int i = 0; i < kRounds; ++i)
        {
            feed(DumpFrames::editDump(filled(i)));
            feed(DumpFrames::programDump(filled(1000 + i), kBank, i % PF::kSlots));
            feed(globalDump(i));
            feed({ 0xB0, Numbering::kCcBankSelect, kBank });
            feed({ 0xC0, static_cast<juce::uint8>((i * 7) % PF::kSlots) });
        }
        feed(DumpFrames::editDump(filled(-1)));
        finished = true;
    });

    // The screen's reads, with the message loop running between them.
    long sum = 0;
    while (! finished)
    {
        for (auto b : state().EditBufferRecord())
            sum += b;
        const auto& slots = state().m_Banks[kBank]->m_Data;
        for (int i = 0; i < PF::kRecordSize; ++i)
            sum += slots[i];
        sum += static_cast<const juce::uint8*>(state().m_GlobalData.getData())[3];
        state().TakeUpdateCodes();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    input.join();
    state().ApplyReceived();
    EXPECT_GE(sum, 0);

    // Everything arrived, in order: the last edit-buffer dump stands, each slot holds the last
    // dump sent into it, and the globals are the last ones.
    const auto edit = state().EditBufferRecord();
    EXPECT_EQ(Bytes(edit.begin(), edit.end()), filled(-1));
    for (int i = kRounds - PF::kSlots; i < kRounds; ++i)
    {
        const auto* start = state().m_Banks[kBank]->m_Data.begin() + (i % PF::kSlots) * PF::kRecordSize;
        EXPECT_EQ(Bytes(start, start + PF::kRecordSize), filled(1000 + i)) << i;
    }
    EXPECT_EQ(static_cast<const juce::uint8*>(state().m_GlobalData.getData())[3], (3 + kRounds - 1) % 128);
}
