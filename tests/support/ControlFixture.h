#pragma once

// A processor that writes down every parameter change the screen hands it (and then handles it as
// usual), with the device state's update codes brought back to one control the way the editor
// panel does it: only when the test delivers them.

#include <gtest/gtest.h>

#include "device/UpdateCode.h"
#include "params/ParDes.h"
#include "support/ProcessorFixture.h"
#include "widgets/HmsCont.h"

#include <memory>
#include <vector>

struct ParamChange
{
    int id;
    int value;
    bool endGesture;
    bool sendToDevice;
    bool notifyUI;
    bool operator==(const ParamChange& o) const
    {
        return id == o.id && value == o.value && endGesture == o.endGesture && sendToDevice == o.sendToDevice
               && notifyUI == o.notifyUI;
    }
};

inline std::ostream& operator<<(std::ostream& os, const ParamChange& c)
{
    return os << "CHANGE_PARAMETER(" << c.id << ", " << c.value << ", " << c.endGesture << ", " << c.sendToDevice << ", "
              << c.notifyUI << ")";
}

class RecordingProcessor : public TervixAudioProcessor
{
public:
    void CHANGE_PARAMETER(int id, int value, bool endGesture, bool sendToDevice, bool notifyUI) override
    {
        m_Changes.push_back({ id, value, endGesture, sendToDevice, notifyUI });
        TervixAudioProcessor::CHANGE_PARAMETER(id, value, endGesture, sendToDevice, notifyUI);
    }

    std::vector<ParamChange> take()
    {
        std::vector<ParamChange> changes;
        changes.swap(m_Changes);
        return changes;
    }

    std::vector<ParamChange> m_Changes;
};

// Collects the update codes the device state posts; deliver() shows the parameter codes of the
// control's id on it, as the editor's dispatch would on the next turn of the message loop.
class ControlEcho : public MidiCntrStateListener
{
public:
    void handle_Update(MidiCntrState*) override {}

    int deliver(MidiCntrState& state, HmsCont& control)
    {
        int shown = 0;
        for (const auto code : state.TakeUpdateCodes())
        {
            if ((code >> 24) != 0x10 || static_cast<int>((code >> 8) & 0xFFFF) != control.ParameterId())
                continue;
            const int value = static_cast<int>(code & 0xFF);
            control.ValueChanged(value, ParDes::SndParDes(control.m_ValueList, value));
            ++shown;
        }
        return shown;
    }
};

class ControlFixture : public ::testing::Test
{
public:
    ControlFixture()
    {
        m_Processor = std::make_unique<RecordingProcessor>();
        state().addUpdateListener(&m_Echo);
    }

    ~ControlFixture() override
    {
        state().removeUpdateListener(&m_Echo);
        m_Processor.reset();
    }

    MidiCntrState& state() { return m_Processor->m_State; }
    std::vector<ParamChange> changes() { return m_Processor->take(); }

    // A control of layer with the given row of the layout table, shown value set.
    std::unique_ptr<HmsCont> control(int layer, int parNumber, int min, int max, int kind, int value,
                                     int width = 65, int height = 72, int displayType = 0)
    {
        auto c = std::make_unique<HmsCont>(m_Processor.get(), layer);
        c->InitializeCnt(parNumber, "Level", 10, 30, width, height, min, max, kind, displayType);
        c->m_Value = -1;
        c->ValueChanged(value, ParDes::SndParDes(displayType, value));
        m_Processor->take();
        state().TakeUpdateCodes();
        return c;
    }

    int deliver(HmsCont& c) { return m_Echo.deliver(state(), c); }

    ScopedEdition m_Edition { false };
    TempHome m_Home;
    RecordingMidiBackend m_Backend;
    ScopedBackend m_UseBackend { m_Backend };
    ControlEcho m_Echo;
    std::unique_ptr<RecordingProcessor> m_Processor;
};
