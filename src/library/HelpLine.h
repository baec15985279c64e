#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The help line of the library window and its pages: one line of hover help, 400 x 24, text
// left-aligned and vertically centred, not editable.
class HelpLine : public juce::Label
{
public:
    HelpLine();
    ~HelpLine() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HelpLine)
};
