#pragma once

// A device state wired to one in-process MIDI port, for the tests of what the plug-in sends to and
// takes from the instrument. Header only: the stress binary uses it too.

#include <gtest/gtest.h>

#include "support/Wait.h"
#include "device/CableListener.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "device/MidiCntrStateListener.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "support/TempHome.h"

#include <functional>
#include <memory>
#include <vector>

using Bytes = std::vector<juce::uint8>;

// Everything that reaches one side of a cable, in order.
class ByteLog
{
public:
    void add(const juce::uint8* data, int size)
    {
        const juce::ScopedLock sl(m_Lock);
        m_Bytes.insert(m_Bytes.end(), data, data + size);
    }

    Bytes take()
    {
        const juce::ScopedLock sl(m_Lock);
        Bytes bytes;
        bytes.swap(m_Bytes);
        return bytes;
    }

    Bytes peek() const
    {
        const juce::ScopedLock sl(m_Lock);
        return m_Bytes;
    }

    // Polls until done(bytes so far) holds; false after timeoutMs.
    bool waitFor(const std::function<bool(const Bytes&)>& done, int timeoutMs = 10000) const
    {
        // The message loop runs meanwhile: it applies what the MIDI input received.
        return Wait::until([&] { return done(peek()); }, timeoutMs, true);
    }

private:
    juce::CriticalSection m_Lock;
    Bytes m_Bytes;
};

// Records the parameter changes the device state hands to its cable listeners.
struct RecordingCable : CableListener
{
    struct Call
    {
        int id, value;
        bool endGesture, sendToDevice, notifyUI;
    };

    void CHANGE_PARAMETER(int id, int value, bool endGesture, bool sendToDevice, bool notifyUI) override
    {
        const juce::ScopedLock sl(lock);
        calls.push_back({ id, value, endGesture, sendToDevice, notifyUI });
    }

    std::vector<Call> take()
    {
        const juce::ScopedLock sl(lock);
        std::vector<Call> taken;
        taken.swap(calls);
        return taken;
    }

    juce::CriticalSection lock;
    std::vector<Call> calls;
};

// Makes the device state queue update codes, as an open main window does.
struct SilentUpdateListener : MidiCntrStateListener
{
    void handle_Update(MidiCntrState*) override {}
};

// Makes backend current for the port controllers built while it lives.
class ScopedBackend
{
public:
    explicit ScopedBackend(MidiPortBackend& backend) : m_Previous(MidiPortBackend::setCurrent(&backend)) {}
    ~ScopedBackend() { MidiPortBackend::setCurrent(m_Previous); }

private:
    MidiPortBackend* m_Previous;
};

class ProtocolFixture : public ::testing::Test
{
public:
    static constexpr juce::uint8 kSentinel[] = { 0xF0, 0x7D, 0x55, 0xF7 };

    ProtocolFixture()
    {
        m_Device = m_Backend.addDevice("Test Port");
        m_Device->setReceiver([this](const juce::uint8* data, int size) { m_Sent.add(data, size); });
        m_State = std::make_unique<MidiCntrState>();
        m_State->addUpdateListener(&m_Updates);
    }

    ~ProtocolFixture() override
    {
        if (m_State != nullptr)
            m_State->removeUpdateListener(&m_Updates);
        m_State.reset();
        m_Device->setReceiver({});
    }

    MidiCntrState& state() { return *m_State; }
    MIDI_PORTS_Control& ports() { return *m_State->m_Ports; }

    int deviceIndex(const VirtualMidiDevice::Ptr& device)
    {
        return MIDI_PORTS_Control::positionOf(m_Backend.getDevices(false), device->getIdentifier());
    }

    void openOutput(const VirtualMidiDevice::Ptr& device)
    {
        ports().updateDeviceList(false);
        state().open_Device(false, deviceIndex(device));
        ASSERT_TRUE(ports().m_OutOpen.load());
    }

    void openInput(const VirtualMidiDevice::Ptr& device)
    {
        if (ports().m_InIndex >= 0)
            ports().closeDevice(true, ports().m_InIndex);
        ports().updateDeviceList(true);
        state().open_Device(true, deviceIndex(device));
        ASSERT_TRUE(ports().m_InOpen.load());
    }

    // Everything sent "now" so far, in order: a marker is sent after it and awaited.
    Bytes sentNow() { return sentUpTo(m_Sent); }

    // What log received of the open output until a marker queued after it, due now or at
    // dueMs if that is later: all that the output queued to leave by then, in order.
    Bytes sentUpTo(ByteLog& log, double dueMs = 0.0)
    {
        // Queued on the clock the device state sends by, so that it leaves after all of that.
        juce::MidiBuffer sentinel;
        sentinel.addEvent(kSentinel, static_cast<int>(sizeof(kSentinel)), 0);
        ports().sendBlockAt(sentinel, juce::jmax(juce::Time::getMillisecondCounterHiRes(), dueMs), 1000.0);
        const Bytes marker(std::begin(kSentinel), std::end(kSentinel));
        const bool arrived = log.waitFor([&](const Bytes& bytes) {
            return std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) != bytes.end();
        });
        EXPECT_TRUE(arrived) << "the output stopped sending";
        auto bytes = log.take();
        const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
        if (at != bytes.end())
            bytes.erase(at, at + static_cast<long>(marker.size()));
        return bytes;
    }

    std::vector<juce::uint32> codes()
    {
        const auto taken = m_State->TakeUpdateCodes();
        return std::vector<juce::uint32>(taken.begin(), taken.end());
    }

    std::vector<int> hostParams()
    {
        const juce::ScopedLock sl(m_State->m_HostParamLock);
        std::vector<int> entries(m_State->m_HostParamQueue.begin(), m_State->m_HostParamQueue.end());
        m_State->m_HostParamQueue.clearQuick();
        return entries;
    }

    TempHome m_Home;
    VirtualMidiBackend m_Backend;
    ScopedBackend m_UseBackend { m_Backend };
    VirtualMidiDevice::Ptr m_Device;
    ByteLog m_Sent;
    SilentUpdateListener m_Updates;
    std::unique_ptr<MidiCntrState> m_State;
};
