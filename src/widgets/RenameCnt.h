#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class HmsBut;

// The plain container of the write page's rename overlay. The overlay builds the name field and
// the two buttons, adds them as children and notes them here; the container owns every child.
class RenameCnt : public juce::Component
{
public:
    RenameCnt();
    // Removes and deletes every child.
    ~RenameCnt() override;

    void paint(juce::Graphics& g) override;

    HmsBut* m_OkButton = nullptr;
    HmsBut* m_CancelButton = nullptr;
    juce::TextEditor* m_Editor = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RenameCnt)
};
