#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "mainwindow/GlbCont.h"

class Global_Listener;
class MidiCntrState;

// The global settings panel of the MIDI window: a frame with a title, the rows of the
// instrument's global parameters with their captions, and a close box that is reported to the
// listeners (Config_Glb 2222); the owner deletes the panel afterwards, outside its mouse handler.
class Global_Container : public juce::Component
{
public:
    static constexpr int kCloseCode = 2222;
    static constexpr int kRowCount = 40;
    static constexpr int kShownRows = 26;

    // Builds every row; rows 0-25 are configured, placed and shown.
    explicit Global_Container(MidiCntrState& state);
    ~Global_Container() override;

    void addListener(Global_Listener* listener);
    void removeListener(Global_Listener* listener);

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Array<Global_Listener*> m_Listeners;
    juce::CriticalSection m_ListenerLock;
    MidiCntrState& m_State;
    juce::OwnedArray<GlbCont> m_Rows;
    juce::Image m_CloseImage;
    juce::Image m_Background;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Global_Container)
};
