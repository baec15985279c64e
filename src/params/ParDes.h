#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Value texts of the parameter map: ParDes_Names and the formatter of display type codes.
extern const char* const ParDes_Names[259];

// Holds no state; every operation depends only on its arguments.
class ParDes : public juce::Component
{
public:
    ParDes() = default;
    ~ParDes() override = default;

    // Text of a value under a display type code; the empty string where there is none.
    static juce::String SndParDes(int displayType, int value);

    // Note name with octave ("C5" for 60); empty for a negative note.
    static juce::String KeyListCol(int note);

    // A new pop-up menu look. The menu does not own it: keep it alive while the menu is shown.
    static std::unique_ptr<juce::LookAndFeel_V2> setLAF();

    // Program category name of category byte n; empty outside 0..25.
    static juce::String CategoryName(int category);

    // Value of a program-record byte for formatting: ids whose minimum is negative hold a
    // signed byte (255 is -1).
    static int ByteValue(int recordByte, int minimum);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParDes)
};
