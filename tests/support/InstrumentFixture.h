#pragma once

// A device state connected, input and output, to a simulated Prophet 12 Module on an in-process
// port, plus a second plain port to switch to. Header only: the stress binary and the benchmark
// use it too.

#include "support/Wait.h"
#include "support/ProtocolFixture.h"
#include "support/SettleWithInstrument.h"

#include "device/simulated/SimulatedProphet12.h"

#include <algorithm>

class InstrumentFixture : public ProtocolFixture
{
public:
    InstrumentFixture()
        : m_SimDevice(m_Backend.addDevice(SimulatedProphet12::kPortName)),
          m_Sim(std::make_unique<SimulatedProphet12>(m_SimDevice))
    {
        ports().updateDeviceList(false);
        ports().updateDeviceList(true);
        connect();
    }

    ~InstrumentFixture() override
    {
        // The ports go before the instrument they reach.
        if (m_State != nullptr)
            m_State->removeUpdateListener(&m_Updates);
        m_State.reset();
        m_Sim.reset();
    }

    void connect()
    {
        openOutput(m_SimDevice);
        openInput(m_SimDevice);
    }

    SimulatedProphet12& sim() { return *m_Sim; }

    // Update codes posted so far, kept across calls until taken with takeCodes.
    bool waitForCode(juce::uint32 code, int timeoutMs = 20000)
    {
        return Wait::until([&] {
            for (auto c : state().TakeUpdateCodes())
                m_Codes.push_back(c);
            return std::find(m_Codes.begin(), m_Codes.end(), code) != m_Codes.end();
        }, timeoutMs, true);
    }

    std::vector<juce::uint32> takeCodes()
    {
        for (auto c : state().TakeUpdateCodes())
            m_Codes.push_back(c);
        std::vector<juce::uint32> taken;
        taken.swap(m_Codes);
        return taken;
    }

    // Both sides silent, what the input received applied (SettleWithInstrument); what was queued
    // to leave up to markerDueMs has left too.
    void settle(double markerDueMs = 0.0)
    {
        SettleWithInstrument(state(), *m_Sim, ports().m_OutIndex == deviceIndex(m_SimDevice), markerDueMs);
    }

    // Bank receive as the main window starts it.
    void startBankReceive(int mode, int firstBank)
    {
        state().m_TransferMode = mode;
        state().m_TransferDialog = true;
        state().m_BankReceive = true;
        state().Dump_Request(5, firstBank, 0);
    }

    void endBankReceive()
    {
        state().m_TransferDialog = false;
        state().m_BankReceive = false;
        state().m_TransferMode = -1;
    }

    static juce::Array<juce::uint8> pattern(int seed)
    {
        juce::Array<juce::uint8> record;
        for (int i = 0; i < 1024; ++i)
            record.add(static_cast<juce::uint8>((i * 13 + seed * 101 + (i >> 7) * seed) & 0xFF));
        return record;
    }

    juce::Array<juce::uint8> pluginSlot(int bank, int program)
    {
        return juce::Array<juce::uint8>(state().m_Banks[bank]->m_Data.begin() + program * 1024, 1024);
    }

    VirtualMidiDevice::Ptr m_SimDevice;
    std::unique_ptr<SimulatedProphet12> m_Sim;
    std::vector<juce::uint32> m_Codes;
};
