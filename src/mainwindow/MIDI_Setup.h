#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "library/textmsgListener.h"
#include "mainwindow/Global_Listener.h"
#include "widgets/hmsbutChangeListener.h"

class Check_But;
class Global_Container;
class HmsBut;
class HmsLabel;
class MIDI_Sync;
class MidiCntrState;
class TextInputCont;

// The MIDI settings window: a translucent overlay of the whole main window where the user picks
// the MIDI input and output, the SysEx size option, whether a sound the host sets goes on to the
// instrument and (instrument edition) the clock switch and the latency, and opens the instrument's
// global settings. It reports the port, switch and OK choices to the main window by change codes
// (203 OK, 206 clock box, 207 host sound box, 300 MIDI In, 302 MIDI Out) with m_Value; the SysEx
// option and the global rows act themselves.
class MIDI_Setup : public juce::Component,
                   private juce::Timer,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster,
                   public hmsbutChangeListener,
                   public Global_Listener,
                   public textmsgListener
{
public:
    enum Code
    {
        kOk = 203,
        kClock = 206,
        kHostSound = 207,
        kInChosen = 300,
        kOutChosen = 302
    };
    // What the layout needs, the global settings panel open.
    static constexpr int kLayoutWidth = 830;
    static constexpr int kLayoutHeight = 650;

    // Builds the children and takes the port lists (as the system lists them now), the positions
    // and open flags of the open ports, the clock switch and the latency settings.
    explicit MIDI_Setup(MidiCntrState& state);
    ~MIDI_Setup() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void HmsBut_Change(HmsBut* button) override;
    void Config_Glb(int code, int value) override;

    void PopPorts(int code);
    void bufferLabelMenu(juce::Component* label);
    void show_Globals();
    void hide_Globals();

    // Says over the window, as the library window's pages do, that the choices could not be saved;
    // any answer closes the window as OK does. False when it has been said already: the window
    // then closes.
    bool TellNotSaved(const juce::String& text);
    void Msg_Action_OK(int, int) override { NoticeRead(); }
    void Msg_Action_NO(int, int) override { NoticeRead(); }
    void Msg_Action_CANCEL(int, int) override { NoticeRead(); }

    // The status line's text; repainted only when it changes.
    void SetStatus(const juce::String& text);
    // The device listed at position (1 = the first device) when the window was built; null for
    // "NONE" or a position outside the list.
    const juce::MidiDeviceInfo* ListedDevice(bool isInput, int position) const;

    MidiCntrState& m_State;
    int m_Code = 0;
    int m_Value = 0;
    std::unique_ptr<juce::Label> m_HelpLabel;
    std::unique_ptr<Global_Container> m_Globals;
    bool m_GlobalsShown = false;
    std::unique_ptr<HmsLabel> m_StatusLabel;
    std::unique_ptr<MIDI_Sync> m_Latency;   // instrument edition only
    bool m_InOpen = false;
    bool m_OutOpen = false;
    juce::StringArray m_InList;             // "NONE", then the devices
    juce::StringArray m_OutList;
    int m_InPos = 0;
    int m_OutPos = 0;
    std::unique_ptr<Check_But> m_ClockBox;  // instrument edition only
    std::unique_ptr<Check_But> m_HostSoundBox;
    std::unique_ptr<HmsLabel> m_SysexLabel;
    std::unique_ptr<HmsBut> m_OkButton;
    std::unique_ptr<HmsBut> m_GlobalsButton;
    // The devices behind the lists: a choice opens its device by identifier, wherever the
    // system lists it by then.
    juce::Array<juce::MidiDeviceInfo> m_InDevices;
    juce::Array<juce::MidiDeviceInfo> m_OutDevices;
    std::unique_ptr<TextInputCont> m_Notice;
    bool m_NotSavedTold = false;

private:
    void NoticeRead();
    void timerCallback() override;
    void ShowSysexOption();
    void PaintPortBox(juce::Graphics& g, int y, const juce::StringArray& list, int position, bool open) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MIDI_Setup)
};
