#include <gtest/gtest.h>

#include "device/MIDI_PORTS_Control.h"
#include "device/simulated/MidiStreamAssembler.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "support/RecordingMidiCallback.h"

#include <atomic>
#include <thread>

namespace
{
// What one device takes in, checked message by message as it arrives.
class CheckedReceiver : public juce::MidiInputCallback
{
public:
    void take(const juce::uint8* data, int size)
    {
        m_Assembler.push(data, size, 0.0, *this);
    }

    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& m) override
    {
        ++messages;
        if (m.isSysEx())
        {
            // Every block sent is F0 7D, a count of 0x11 bytes, F7: whole or not at all.
            const auto* d = m.getRawData();
            bool whole = d[1] == 0x7D;
            for (int i = 2; i < m.getRawDataSize() - 1; ++i)
                whole = whole && d[i] == 0x11;
            broken += whole ? 0 : 1;
        }
    }

    std::atomic<int> messages { 0 };
    std::atomic<int> broken { 0 };

private:
    MidiStreamAssembler m_Assembler; // the device's cable thread only
};

juce::MemoryBlock sysex(int size)
{
    juce::MemoryBlock block((size_t) size, false);
    auto* d = static_cast<juce::uint8*>(block.getData());
    std::fill(d, d + size, (juce::uint8) 0x11);
    d[0] = 0xF0;
    d[1] = 0x7D;
    d[size - 1] = 0xF7;
    return block;
}
} // namespace

// Sends from an "audio" and a "MIDI input" thread while the message thread opens, closes and
// refreshes ports and devices come and go. Run under ThreadSanitizer; nothing may race, and
// whatever reaches a device arrives as whole messages.
TEST(MidiPortsStress, SendersRunWhileTheMessageThreadFlipsPorts)
{
    VirtualMidiBackend backend;
    CheckedReceiver receivers[2];
    VirtualMidiDevice::Ptr devices[2];
    for (int i = 0; i < 2; ++i)
    {
        devices[i] = backend.addDevice("Stress " + juce::String(i));
        devices[i]->setReceiver([&r = receivers[i]](const juce::uint8* d, int n) { r.take(d, n); });
    }

    RecordingMidiCallback input;
    MIDI_PORTS_Control ports(backend);
    std::atomic<bool> running { true };
    std::atomic<int> sends { 0 };

    std::thread audio([&] {
        juce::MidiBuffer notes;
        notes.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0);
        notes.addEvent(juce::MidiMessage::noteOff(1, 60), 10);
        juce::uint32 lastEpoch = 0;
        int shortened = 0;
        for (int i = 0; running; ++i)
        {
            ports.Send_CC(1 + i % 16, 7, i);
            ports.Send_PitchBend(1, i * 37);
            ports.SEND_MIDI(notes);
            ports.Send_BUFFER_AFTER(notes, i % 3, 48000.0);
            // A compound send in one step, as the parameter sender does.
            ports.runSendStep([&](juce::uint32 epoch) {
                juce::MidiBuffer nrpn;
                if (epoch != lastEpoch)
                {
                    nrpn.addEvent(juce::MidiMessage::controllerEvent(1, 99, 0), 0);
                    nrpn.addEvent(juce::MidiMessage::controllerEvent(1, 98, 18), 0);
                    lastEpoch = epoch;
                }
                else
                {
                    ++shortened;
                }
                nrpn.addEvent(juce::MidiMessage::controllerEvent(1, 38, i & 0x7F), 0);
                ports.SEND_MIDI(nrpn);
            });
            ++sends;
            if (i % 64 == 0)
                std::this_thread::yield();
        }
        EXPECT_GT(shortened, 0);
    });

    std::thread midiInput([&] {
        for (int i = 0; running; ++i)
        {
            ports.Send_SYSEX(sysex(7));
            ports.Send_CC(1, i % 2 == 0 ? 99 : 38, 1);
            if (i % 40 == 0)
                ports.Send_SYSEX(sysex(6001 + i % 7000));
            ++sends;
            std::this_thread::yield();
        }
    });

    // The message thread: every kind of port change, over and over.
    for (int round = 0; round < 300; ++round)
    {
        const int k = round % 2;
        ports.updateDeviceList(false);
        ports.openDevice(false, k, nullptr);
        if (ports.m_InIndex >= 0)
            ports.closeDevice(true, ports.m_InIndex);
        ports.updateDeviceList(true);
        ports.openDevice(true, k, &input);

        switch (round % 5)
        {
            case 0: ports.closeDevice(false, ports.m_OutIndex); break;
            case 1:
            {
                auto extra = backend.addDevice("Extra", 0); // in front of the open ones
                ports.updateDeviceList(false);
                ports.updateDeviceList(true);
                backend.removeDevice(extra);
                ports.updateDeviceList(false);
                ports.updateDeviceList(true);
                break;
            }
            case 2:
                devices[k]->setName("Renamed " + juce::String(round));
                ports.updateDeviceList(false);
                devices[k]->setName("Stress " + juce::String(k));
                break;
            case 3: ports.openDevice(false, 99, nullptr); break;
            default: break;
        }
        devices[k]->sendToHost(sysex(5).getData(), 5);
        std::this_thread::yield();
    }

    running = false;
    audio.join();
    midiInput.join();
    for (auto& d : devices)
    {
        ASSERT_TRUE(d->waitUntilIdle(10000));
        d->setReceiver(nullptr);
    }

    EXPECT_GT(sends.load(), 0);
    EXPECT_GT(receivers[0].messages.load() + receivers[1].messages.load(), 0);
    EXPECT_EQ(receivers[0].broken.load(), 0);
    EXPECT_EQ(receivers[1].broken.load(), 0);
    for (const auto& m : input.getMessages())
        EXPECT_EQ(m.getRawDataSize(), 5);
}
