#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/CallerList.h"
#include "library/LibBut.h"
#include "library/LibButListener.h"
#include "library/NameField.h"
#include "library/textmsgListener.h"

// The overlay through which a library-window page asks a question: a title, up to three answer
// buttons, optionally a name field and a category box. It never hides itself: the listener that
// gets the answer does, and reads m_Editor's text and m_Category.
class TextInputCont : public juce::Component, public LibButListener, public juce::ChangeBroadcaster
{
public:
    TextInputCont();
    ~TextInputCont() override;

    void addListener(textmsgListener* listener) { m_Listeners.add(listener); }

    // An empty caption hides its button; a negative category shows no category box.
    void showTextInp(juce::String title, juce::String text, juce::String cancelCaption, juce::String okCaption,
                     juce::String noCaption, int category, int flagWord, int action);

    void LibBut_Clicked(LibBut* button, int id) override;
    void LibBut_Enter(LibBut*, int) override {}
    void LibBut_Exit(LibBut*, int) override {}

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent&) override {}
    bool keyPressed(const juce::KeyPress&) override { return false; }

    CallerList<textmsgListener> m_Listeners;
    NameField m_Editor;
    juce::Colour m_Background { 0xFF191919 };
    juce::Rectangle<int> m_CategoryBox { 0, 0, 150, 30 };
    bool m_ShowCategory = false;
    juce::String m_CategoryText;
    int m_Category = -1;
    float m_CategoryFontHeight = 15.0f;
    int m_FlagWord = 0;
    int m_Action = 0;
    // A click sequence has begun on the current question: only then may a press that continues a
    // sequence (a double click's second press) answer it.
    bool m_ClickBegunHere = false;
    LibBut m_OkButton { "OK", LibBut::idOk, 12.0f };
    LibBut m_CancelButton { "Cancel", LibBut::idCancel, 12.0f };
    LibBut m_NoButton { "NO", LibBut::idNo, 12.0f };
    juce::Label m_Title;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TextInputCont)
};
