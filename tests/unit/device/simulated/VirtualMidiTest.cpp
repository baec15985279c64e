/*
 * Tests how MidiStreamAssembler turns raw byte pieces into messages, and how VirtualMidiBackend
 * stands in for system MIDI ports. push takes one piece at a time with a timestamp and reports
 * complete messages and unfinished System Exclusive partials to a RecordingMidiCallback. The
 * fixture adds one device, "Virtual", whose receiver appends everything sent to it into `received`
 * under a lock, and receivedBytes reads a copy back. The tests cover the device list, timed output
 * ordering, stopping and starting the output thread, input start and stop, and ports that outlive
 * their device.
 */
#include <gtest/gtest.h>

#include "device/simulated/MidiStreamAssembler.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "support/RecordingMidiCallback.h"
#include "support/Wait.h"

#include <vector>

using Bytes = std::vector<int>;

namespace
{
Bytes bytesOf(const juce::MidiMessage& m)
{
    return Bytes(m.getRawData(), m.getRawData() + m.getRawDataSize());
}

Bytes bytesOf(const juce::MemoryBlock& b)
{
    // Copies a memory block's bytes as ints, matching the form used for messages.
    const auto* d = static_cast<const juce::uint8*>(b.getData());
    return Bytes(d, d + b.getSize());
}

std::vector<juce::uint8> raw(const Bytes& b)
{
    return std::vector<juce::uint8>(b.begin(), b.end());
}
} // namespace

TEST(MidiStreamAssembler, ReportsMessagesAsASystemInputDoes)
{
    struct Case
    {
        const char* what;
        std::vector<Bytes> pieces;
        std::vector<Bytes> messages;
        std::vector<int> partialSizes;
    };
    const Case cases[] = {
        { "running status", { { 0x90, 0x3C, 0x64, 0x3C, 0x00 } }, { { 0x90, 0x3C, 0x64 }, { 0x90, 0x3C, 0x00 } }, {} },
        { "message over two pieces", { { 0xB0, 0x63 }, { 0x00 } }, { { 0xB0, 0x63, 0x00 } }, {} },
        { "clock inside a message", { { 0x90, 0xF8, 0x3C, 0x64 } }, { { 0xF8 }, { 0x90, 0x3C, 0x64 } }, {} },
        { "program change", { { 0xC0, 0x05, 0x06 } }, { { 0xC0, 0x05 }, { 0xC0, 0x06 } }, {} },
        { "stray data bytes", { { 0x3C, 0x64, 0xF7, 0xB0, 0x07, 0x64 } }, { { 0xB0, 0x07, 0x64 } }, {} },
        { "system common ends running status", { { 0xF2, 0x01, 0x02, 0x03 } }, { { 0xF2, 0x01, 0x02 } }, {} },
        { "sysex whole", { { 0xF0, 0x01, 0x2B, 0x06, 0xF7 } }, { { 0xF0, 0x01, 0x2B, 0x06, 0xF7 } }, {} },
        { "two sysex in a piece", { { 0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7 } }, { { 0xF0, 0x01, 0xF7 }, { 0xF0, 0x02, 0xF7 } }, {} },
        { "sysex in three pieces", { { 0xF0, 0x01, 0x02 }, { 0x03, 0x04 }, { 0x05, 0xF7 } },
          { { 0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0xF7 } }, { 3, 5 } },
        { "clock inside sysex", { { 0xF0, 0x01, 0xF8, 0x02, 0xF7 } }, { { 0xF8 }, { 0xF0, 0x01, 0x02, 0xF7 } }, {} },
        { "status byte ends an unfinished sysex", { { 0xF0, 0x01, 0x02, 0x90, 0x3C, 0x64 } }, { { 0x90, 0x3C, 0x64 } }, {} },
        { "new sysex ends an unfinished one", { { 0xF0, 0x01, 0x02 }, { 0xF0, 0x03, 0xF7 } }, { { 0xF0, 0x03, 0xF7 } }, { 3 } },
        { "sysex without end", { { 0xF0, 0x01 }, { 0x02 }, { 0x03 } }, {}, { 2, 3, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh assembler and callback per case keep running status and unfinished System
        // Exclusive from leaking into the next case.
        MidiStreamAssembler assembler;
        RecordingMidiCallback callback;
        for (const auto& piece : c.pieces)
        {
            const auto bytes = raw(piece);
            assembler.push(bytes.data(), (int) bytes.size(), 0.0, callback);
        }

        std::vector<Bytes> messages;
        for (const auto& m : callback.getMessages())
            messages.push_back(bytesOf(m));
        EXPECT_EQ(messages, c.messages);

        std::vector<int> partialSizes;
        for (const auto& p : callback.getPartials())
            partialSizes.push_back((int) p.getSize());
        EXPECT_EQ(partialSizes, c.partialSizes);
    }
}

class VirtualMidiTest : public ::testing::Test
{
protected:
    VirtualMidiTest()
    {
        device = backend.addDevice("Virtual");
        // The lock guards `received` between this receiver and the test thread reading through
        // receivedBytes.
        device->setReceiver([this](const juce::uint8* data, int size) {
            const juce::ScopedLock sl(lock);
            received.insert(received.end(), data, data + size);
        });
    }

    Bytes receivedBytes()
    {
        // Returns a copy taken under the lock, so callers can compare it without holding the lock.
        const juce::ScopedLock sl(lock);
        return received;
    }

    VirtualMidiBackend backend;
    VirtualMidiDevice::Ptr device;
    juce::CriticalSection lock;
    Bytes received;
};

TEST_F(VirtualMidiTest, ListsEveryDeviceAsAPortPairAndFollowsChanges)
{
    auto second = backend.addDevice("Second");
    // The second argument places the device at position 0; without it the device is added at the
    // end.
    auto first = backend.addDevice("First", 0);

    // Each device is listed both as an input and as an output, with the same identifier in both
    // lists.
    for (bool isInput : { true, false })
    {
        const auto devices = backend.getDevices(isInput);
        ASSERT_EQ(devices.size(), 3);
        EXPECT_EQ(devices[0].name, "First");
        EXPECT_EQ(devices[1].name, "Virtual");
        EXPECT_EQ(devices[2].name, "Second");
        EXPECT_EQ(devices[1].identifier, device->getIdentifier());
    }

    second->setName("Renamed");
    EXPECT_EQ(backend.getDevices(false)[2].name, "Renamed");

    backend.removeDevice(first);
    EXPECT_EQ(backend.getDevices(true).size(), 2);
    // A removed device can no longer be opened, and an unknown or empty identifier gives nullptr
    // as well.
    EXPECT_EQ(backend.openOutput(first->getIdentifier()), nullptr);
    EXPECT_EQ(backend.openInput("no such device", nullptr), nullptr);
    EXPECT_EQ(backend.openOutput(""), nullptr);
}

TEST_F(VirtualMidiTest, TimedMessagesLeaveByTimeAndInQueueOrder)
{
    auto output = backend.openOutput(device->getIdentifier());
    ASSERT_NE(output, nullptr);

    // Both blocks wait before the thread starts, however late this thread queues them: the one
    // queued second is due first.
    const double start = juce::Time::getMillisecondCounterHiRes() + 20.0;
    juce::MidiBuffer later, together;
    later.addEvent(juce::MidiMessage::controllerEvent(1, 38, 9), 30);    // start + 30 ms
    together.addEvent(juce::MidiMessage::controllerEvent(1, 99, 1), 0);
    together.addEvent(juce::MidiMessage::controllerEvent(1, 98, 2), 0);
    together.addEvent(juce::MidiMessage::controllerEvent(1, 6, 3), 0);
    output->sendBlockOfMessages(later, start, 1000.0);
    output->sendBlockOfMessages(together, start, 1000.0);
    output->startBackgroundThread();
    EXPECT_TRUE(output->isBackgroundThreadRunning());

    // `together` comes first although queued second, because it is due earlier; its three events
    // keep their order.
    Bytes expected = { 0xB0, 99, 1, 0xB0, 98, 2, 0xB0, 6, 3, 0xB0, 38, 9 };
    ASSERT_TRUE(Wait::until([&] { return receivedBytes().size() >= expected.size(); }, 10000));
    EXPECT_EQ(receivedBytes(), expected);

    // A thread waiting for a block due in a minute sends one queued after it for now at once, and
    // not the other.
    juce::MidiBuffer inAMinute, now;
    inAMinute.addEvent(juce::MidiMessage::controllerEvent(1, 7, 1), 0);
    now.addEvent(juce::MidiMessage::controllerEvent(1, 7, 2), 0);
    output->sendBlockOfMessages(inAMinute, juce::Time::getMillisecondCounterHiRes() + 60000.0, 1000.0);
    output->sendBlockOfMessages(now, juce::Time::getMillisecondCounterHiRes(), 1000.0);
    // Only the block due now is expected; the one due in a minute is still waiting.
    expected.insert(expected.end(), { 0xB0, 7, 2 });
    ASSERT_TRUE(Wait::until([&] { return receivedBytes().size() >= expected.size(); }, 10000));
    EXPECT_EQ(receivedBytes(), expected);
}

TEST_F(VirtualMidiTest, StoppingTheThreadDropsWhatWaitsAndAnImmediateSendStillGoes)
{
    auto output = backend.openOutput(device->getIdentifier());
    output->startBackgroundThread();
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 1), 0);
    // The note is due in a minute, so it is still waiting when the thread stops, and it never
    // arrives.
    output->sendBlockOfMessages(buffer, juce::Time::getMillisecondCounterHiRes() + 60000.0, 1000.0);
    output->stopBackgroundThread();
    EXPECT_FALSE(output->isBackgroundThreadRunning());

    const juce::uint8 chunk[] = { 0x04, 0x05, 0x06, 0xF7 }; // the tail of a long System Exclusive block
    // A raw chunk without a status byte passes through as it is, even while the thread is stopped.
    output->sendMessageNow(juce::MidiMessage(chunk, 4));
    output->startBackgroundThread();
    // The thread is started again and the device drained, showing that the dropped note does not
    // come back.
    ASSERT_TRUE(device->waitUntilIdle(10000));
    EXPECT_EQ(receivedBytes(), (Bytes { 0x04, 0x05, 0x06, 0xF7 }));
}

TEST_F(VirtualMidiTest, AnInputDeliversFromStartUntilStop)
{
    RecordingMidiCallback callback;
    auto input = backend.openInput(device->getIdentifier(), &callback);
    ASSERT_NE(input, nullptr);

    const juce::uint8 note[] = { 0x90, 0x3C, 0x64 };
    device->sendToHost(note, 3);
    ASSERT_TRUE(device->waitUntilIdle(10000));
    // Bytes sent before start are not kept for later: after start only two messages arrive, the
    // note sent then and the System Exclusive.
    EXPECT_TRUE(callback.getMessages().isEmpty()) << "not started";

    input->start();
    const juce::uint8 split[] = { 0xF0, 0x01, 0x2B };
    const juce::uint8 rest[] = { 0x0F, 0x05, 0xF7 };
    device->sendToHost(note, 3);
    device->sendToHost(split, 3);
    device->sendToHost(rest, 3);
    ASSERT_TRUE(callback.waitForMessages(2, 10000));
    // The System Exclusive sent in two pieces arrives whole, after one partial holding the first
    // piece.
    EXPECT_EQ(bytesOf(callback.getMessages()[1]), (Bytes { 0xF0, 0x01, 0x2B, 0x0F, 0x05, 0xF7 }));
    ASSERT_EQ(callback.getPartials().size(), 1);
    EXPECT_EQ(bytesOf(callback.getPartials()[0]), (Bytes { 0xF0, 0x01, 0x2B }));

    input->stop();
    device->sendToHost(note, 3);
    ASSERT_TRUE(device->waitUntilIdle(10000));
    // After stop nothing more is delivered; the count stays at the two messages received before
    // it.
    EXPECT_EQ(callback.getMessages().size(), 2);
}

TEST_F(VirtualMidiTest, AnOpenPortOutlivesTheRemovalOfItsDevice)
{
    auto output = backend.openOutput(device->getIdentifier());
    // The open output keeps its device reachable after removal, so the message below still gets
    // through.
    backend.removeDevice(device);
    output->sendMessageNow(juce::MidiMessage(0xB0, 7, 100));
    ASSERT_TRUE(device->waitUntilIdle(10000));
    EXPECT_EQ(receivedBytes(), (Bytes { 0xB0, 7, 100 }));
}
