#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/hmsbutChangeListener.h"

class HmsBut;
class HmsGrid;
class MidiCntrState;
class SwitchLED;

// The bank page: one button a device bank, FILE, MIDI and PRESETS, the "Use Loaded Data" switch,
// the program grid and 26 category buttons, and OK. It only reports: the main window carries out
// every command it reads from m_ChangeCode.
class BankComp : public juce::Component,
                 public hmsbutChangeListener,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster
{
public:
    // Change codes.
    enum Code
    {
        kBankChosen = 200,
        kPresets = 201,
        kUseLoaded = 206,
        kFileMenu = 890,
        kMidiMenu = 891
    };
    static constexpr int kCategoryButtons = 28;
    static constexpr int kShownCategories = 26;

    explicit BankComp(MidiCntrState* state);
    ~BankComp() override;

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress&) override { return false; }
    void resized() override {}
    void HmsBut_Change(HmsBut* button) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Places the children for a main window of width x height (the page itself is placed by the
    // main window).
    void PlaceFor(int width, int height);
    // The grid's height for a main window of that height: whole rows of 46.
    static int GridHeightFor(int height);

    MidiCntrState* m_State;
    HmsBut* m_OkButton = nullptr;
    juce::Array<HmsBut*> m_BankButtons;
    HmsBut* m_FileButton = nullptr;
    HmsBut* m_MidiButton = nullptr;
    HmsBut* m_PresetsButton = nullptr;
    HmsGrid* m_Grid = nullptr;
    SwitchLED* m_UseLoadedLed = nullptr;
    int m_ChangeCode = 0;
    juce::Image m_ModelImage;
    juce::Image m_LogoImage;
    juce::Array<HmsBut*> m_CategoryButtons;

private:
    void Report(int code);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BankComp)
};
