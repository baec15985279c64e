#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "widgets/BlockingOverlay.h"
#include "widgets/HmsBut.h"

// The progress overlay of a bank transfer: it covers and dims its parent, blocks that window only,
// and frames the bar, the label and the CANCEL button that the transfer code builds, places and
// fills in.
class ProgBar : public BlockingOverlay
{
public:
    ProgBar();
    ~ProgBar() override;

    void paint(juce::Graphics& g) override;

    // Covers a window of width x height and centres the box in it, the bar, label and CANCEL
    // moving with the box.
    void CoverAndCentre(int width, int height);

    int m_Value = 0;
    int m_Min = 0;
    int m_Max = 127;
    juce::String m_Text;
    std::unique_ptr<HmsBut> m_CancelButton;
    std::unique_ptr<juce::Label> m_Label;
    std::unique_ptr<juce::TextButton> m_BarBack;
    std::unique_ptr<juce::TextButton> m_BarFill;
    // The box, centred in the overlay.
    int m_X = 0;
    int m_Height = 40;
    int m_Y = 0;
    int m_Width = 400;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProgBar)
};
