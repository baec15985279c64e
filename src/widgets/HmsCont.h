#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/HmsContListener.h"

class TervixAudioProcessor;

// The on-screen control of one synthesizer parameter of one layer: a knob, a value box with its
// menu, an LED switch or a three-state switch, chosen by the control kind. An edit goes to the
// processor as a parameter change; the control shows it only when its owner hands the value back
// through ValueChanged.
class HmsCont : public juce::Component
{
public:
    // Control kinds (m_Kind).
    enum Kind
    {
        kindValueBox = 0,
        kindLedSwitch = 1,
        kindKnob = 3,
        kindPosition = 4,
        kindToggle = 5,
        kindInert = 9,
        kindThreeState = 12,
        kindCentredLed = 101
    };

    // The film strip: 61 frames of 56 x 56 about 60 px apart.
    static constexpr int kFrames = 61;
    static constexpr int kFrameSize = 56;
    // x of frame f (clamped to 0-60) inside the film strip.
    static int FrameX(int frame);
    // Frame 0-60 of a knob showing value in [min, max]: 60 (value - min) / range rounded, halves to
    // even; frame 0 for an empty range.
    static int FrameOf(int value, int min, int max);

    HmsCont(TervixAudioProcessor* processor, int layer);
    ~HmsCont() override;

    void InitializeCnt(int parNumber, juce::String name, int x, int y, int width, int height, int min, int max,
                       int kind, int displayType);
    // Shows a value (clamped to the range) with its text; a value equal to the shown one changes
    // nothing, text included.
    void ValueChanged(int value, juce::String text);
    // Asks for the other state of a two-state switch.
    void SwitchGesture();
    // Asks for value (clamped to the range).
    void SwitchGesture_Split(int value);

    // Adds a listener once; listeners are never removed (they own the control).
    void addListener(HmsContListener* listener);

    // The caption as last drawn (empty before the first paint).
    const juce::GlyphArrangement& CaptionGlyphs() const { return m_CaptionLayout.glyphs; }

    // layer x 512 + parameter number.
    int ParameterId() const { return m_Layer * 512 + m_ParNumber; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;

    TervixAudioProcessor* m_Processor;
    juce::CriticalSection m_ListenerLock;
    juce::Array<HmsContListener*> m_Listeners;
    int m_Layer;
    int m_KnobStyle = 0;
    int m_ValueList = 0;
    int m_Value = -1;
    int m_ParNumber = 0;
    int m_Min = 0;
    int m_Max = 0;
    juce::String m_Name;
    float m_Bounds[4] {};
    juce::Image m_LabelBoxL;
    juce::Image m_LabelBoxR;
    juce::Image m_LableGlass;
    juce::Image m_Led;
    int m_StartValue = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_Kind = kindInert;
    juce::String m_ValueText;
    bool m_DragArmed = false;
    bool m_MenuArmed = false;
    int m_Frame = 0;
    int m_DownY = 0;
    int m_DownX = 0;
    int m_StepIndex = 0;
    int m_Step = 0;
    float m_Scale = 1.0f;
    float m_FlashLimit = 0.6f;
    // The value last asked of the processor within the gesture under way while its answer may
    // still be on the way (-1 none). Edits are compared with it rather than with the shown value,
    // so that a drag or a wheel spin keeps following the pointer while the round trip through the
    // device state runs; a release or any value that arrives ends it.
    int m_Asked = -1;

private:
    int Clamp(int value) const;
    int Scaled(float length) const { return static_cast<int>(length * m_Scale); }
    // The value further edits start from: the one asked last, else the shown one.
    int EditBase() const { return m_Asked >= 0 ? m_Asked : m_Value; }
    void SendEdit(int value, bool endGesture);
    void AskForFlash();
    void RunValueMenu();
    static bool IsContextClick(const juce::MouseEvent& e);

    // A text laid out once and drawn from its glyphs until text, place or size change.
    struct TextLayout
    {
        juce::String text;
        juce::Rectangle<int> area;
        float height = 0.0f;
        int justification = 0;
        juce::GlyphArrangement glyphs;
    };
    void DrawText(juce::Graphics& g, TextLayout& layout, const juce::String& text, float height,
                  juce::Rectangle<int> area, juce::Justification justification);
    TextLayout m_ValueLayout;
    TextLayout m_CaptionLayout;

    const juce::Image* KnobImages() const;
    void PaintValueBox(juce::Graphics& g);
    void PaintLed(juce::Graphics& g, int x, int y, int state, bool scaledPosition);
    void PaintGlow(juce::Graphics& g, int x, int y, int w, int h);
    void PaintKnob(juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HmsCont)
};
