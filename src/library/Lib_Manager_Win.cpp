/*
 * Builds a borderless window with no title bar around a fixed-size Lib_Manager_Comp, and links the
 * content back to the window.
 */
#include "library/Lib_Manager_Win.h"

#include "library/Lib_Manager_Comp.h"

Lib_Manager_Win::Lib_Manager_Win(TervixAudioProcessor* processor)
    : juce::DocumentWindow({}, juce::Colours::black, 0, true)
{
    setUsingNativeTitleBar(false);
    setTitleBarHeight(0);

    auto* content = new Lib_Manager_Comp(processor);
    content->setSize(kWidth, kHeight);
    setContentOwned(content, false);
    m_Content = content;
    content->m_Window = this;
    content->setBounds(0, 0, kWidth, kHeight);
    centreWithSize(kWidth, kHeight);
}

Lib_Manager_Win::~Lib_Manager_Win()
{
    m_Content = nullptr;
    clearContentComponent();
}

void Lib_Manager_Win::BringToFront()
{
    // Turning always-on-top off first makes the next call a real change, which raises the window
    // above others.
    setAlwaysOnTop(false);
    setAlwaysOnTop(true);
    setVisible(true);
}
