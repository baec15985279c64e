#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "widgets/HmsContListener.h"

class TervixAudioProcessor;
class HmsCont;
class P_Slider;
class P_Pad;
class Envel;
class ShapeClass;
class ZoneKeyClass;
class ZoneKeyClassB;

// One section of the program (oscillators, filters, envelopes, ...) for one layer: a dark panel
// with a red title bar holding the section's parameter controls and special widgets, all built
// from the control layout table. Edits leave through the processor; values come back only
// through UpdateControl, never from the group's own edits.
class GroupClass : public juce::Component,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster,
                   public HmsContListener
{
public:
    GroupClass(TervixAudioProcessor* processor, int kind, int layer);
    ~GroupClass() override;

    // Builds the controls and special widgets of m_Kind; spare kinds build nothing.
    void ContructGroups();
    void make_G_osc();
    void make_G_delay();
    void make_G_lfo();
    void make_G_mod();

    // Sets the zoom of the group, its controls and widgets and places them all.
    void ScaleGroup(float scale);
    // Shows value (clamped to the control's range) on one of this group's controls and on the
    // widgets that depend on it; a control not of this group is ignored.
    void UpdateControl(HmsCont* control, int value);
    // AB MODE only: the expanded panel (open) or the collapsed bar in the top bar.
    void Set_AB_Mode_Controls(bool open);
    void PaintRect(juce::Graphics& g, int width, juce::String title);

    // The first control showing parameter number parNumber (0-511, or 1028/1029), or null.
    HmsCont* FindControl(int parNumber) const;
    HmsCont* Control(int slot) const { return m_Controls[slot]; }
    int NumControls() const { return m_Controls.size(); }

    // Title of a section kind; empty for spare and unknown kinds.
    static juce::String Title(int kind);
    // Kinds whose title bar carries the layer letter.
    static bool ShowsLayerLetter(int kind);

    void askForFlash(int code) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Special-widget rectangles in group units.
    static constexpr int kTopBarHeight = 54;
    static const juce::Rectangle<int> kEnvelBounds;
    static const juce::Rectangle<int> kEnvelBuiltBounds;
    static const juce::Rectangle<int> kSlider1Bounds;
    static const juce::Rectangle<int> kSlider2Bounds;
    static const juce::Rectangle<int> kPadBounds;

    TervixAudioProcessor* m_Processor;
    int m_ChangeCode = 0;
    juce::OwnedArray<HmsCont> m_Controls;
    int m_StripX = 0;
    int m_StripY = 0;
    int m_StripH = 0;
    int m_StripW = 0;
    int m_Kind;
    int m_Layer;
    float m_Scale = 1.0f;
    bool m_InView = false;
    P_Slider* m_Slider1 = nullptr;
    P_Slider* m_Slider2 = nullptr;
    Envel* m_Envel = nullptr;
    ZoneKeyClass* m_ZoneKey = nullptr;
    ZoneKeyClassB* m_ZoneKeyB = nullptr;
    P_Pad* m_Pad = nullptr;
    std::array<ShapeClass*, 4> m_Shape {};
    float m_FlashThreshold = 0.6f;
    // Set by the panel while the group is shown enlarged in its flash view.
    bool m_InFlash = false;
    // Change code of a click on the title bar of the enlarged group: the panel closes the view.
    static constexpr int kCloseFlashCode = 1;

private:
    // The one builder: the controls of the kind's rows, then its special widgets, then the
    // controls made visible with the group as their listener.
    void BuildFromTable();
    void BuildSpecialWidgets();
    void PlaceControl(HmsCont& control, float scale);
    void SendIfChanged(HmsCont& control, int value);
    void OnEnvelopeMoved();
    void OnKeyStrip();

    // The special widgets, owned; the raw pointers above name them for others.
    juce::OwnedArray<juce::Component> m_Widgets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GroupClass)
};
