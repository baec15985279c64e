#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one-line name field of the library window's overlays: single line without word wrap, Return
// starts no new line, editable, scroll bars and caret shown, pop-up menu on, font height 16.
class NameField : public juce::TextEditor
{
public:
    NameField();
    ~NameField() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NameField)
};
