/*
 * Builds the category selector's grid of buttons, each with a count label beneath it, and turns a
 * button's change message into a call to the listeners with that button's index.
 */
#include "library/CatContainer.h"

#include "params/ParDes.h"
#include "resources/ImageSet.h"

CatContainer::CatContainer()
{
    setBufferedToImage(true);
    const auto image = ImageSet::get("button_gray_18");
    for (int i = 0; i < kButtons; ++i)
    {
        auto* button = m_Buttons.add(new HmBut({}, i, 0));
        if (i == 0)
            button->m_Caption = "-----";
        else if (i == kListAll)
            button->m_Caption = "LIST ALL";
        else
            button->m_Caption = ParDes::CategoryName(i).toUpperCase();
        button->m_Image = image;
        button->addChangeListener(this);

        auto* count = m_Counts.add(new SimpleLabel(juce::Colour(0xff373535), juce::Colour(0xffffffff), 12.0f, 0,
                                                   juce::Justification::centred));
        // "LIST ALL" sits in the last row's last column; the place before it stays empty.
        const int x = i == kListAll ? 330 : 110 * (i % 4);
        const int y = i == kListAll ? 276 : 46 * (i / 4);
        button->setBounds(x, y, 100, 18);
        count->setBounds(x, y + 18, 100, 18);
        addAndMakeVisible(button);
        addAndMakeVisible(count);
    }
    setSize(440, 380);
}

CatContainer::~CatContainer()
{
    for (auto* button : m_Buttons)
        button->removeChangeListener(this);
}

void CatContainer::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // The button is found by identity, so the index sent is its position in m_Buttons, from 0 to
    // 26.
    for (int i = 0; i < m_Buttons.size(); ++i)
        if (source == m_Buttons.getUnchecked(i))
        {
            // Passing this lets the call stop early if a listener deletes the selector.
            m_Listeners.call(this, [i](CatListener& l) { l.Action_CatCon(i); });
            return;
        }
}

void CatContainer::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0xff373535)); }
