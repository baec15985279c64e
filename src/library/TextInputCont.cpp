/*
 * Builds the question overlay: showTextInp loads a title, the field's text, the three captions and
 * an optional category, then lays the overlay out again. resized places the field, title and
 * category box, and sets the buttons in a row of two or three depending on whether the No button
 * is visible. A press inside the category box opens a menu of category names that sets m_Category.
 * A button press is passed to the listeners as OK, NO or CANCEL, together with the flag word and
 * action stored by showTextInp.
 */
#include "library/TextInputCont.h"

#include "params/ParDes.h"
#include "widgets/HmsFont.h"
#include "widgets/MenuRunner.h"

namespace
{
// The menu offers categories 0 to 25 under item ids 1 to 26.
constexpr int kCategories = 26;
constexpr int kFieldWidth = 280;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 34;

void place(LibBut& button, int x, int y)
{
    button.setBounds(x, y, kButtonWidth, kButtonHeight);
    button.repaint();
}

// An empty caption hides the button and leaves its previous caption as it was.
void caption(LibBut& button, const juce::String& text)
{
    if (text.isNotEmpty())
        button.setCaption(text);
    button.setVisible(text.isNotEmpty());
}
} // namespace

TextInputCont::TextInputCont()
{
    // OK starts out visible; Cancel and NO stay hidden until a caption shows them.
    addAndMakeVisible(m_OkButton);
    m_OkButton.addListener(this);
    addChildComponent(m_CancelButton);
    addChildComponent(m_NoButton);
    m_CancelButton.addListener(this);
    m_NoButton.addListener(this);

    addAndMakeVisible(m_Editor);

    m_Title.setFont(HmsFont::get("Arial", 24.0f));
    m_Title.setJustificationType(juce::Justification::centred);
    m_Title.setEditable(false, false, false);
    m_Title.setColour(juce::Label::textColourId, juce::Colour(0xFFFFFFFF));
    addAndMakeVisible(m_Title);

    setSize(600, 400);
}

TextInputCont::~TextInputCont() = default;

void TextInputCont::showTextInp(juce::String title, juce::String text, juce::String cancelCaption,
                                juce::String okCaption, juce::String noCaption, int category, int flagWord,
                                int action)
{
    m_Title.setText(title, juce::dontSendNotification);
    m_Editor.setText(text, false);
    m_FlagWord = flagWord;
    m_Action = action;
    // Each new question starts with no click sequence of its own, so a leftover second press
    // cannot answer it.
    m_ClickBegunHere = false;
    m_Category = category;
    // A negative category hides the box, and the buttons move 20 px up.
    m_ShowCategory = category >= 0;
    m_CategoryText = m_ShowCategory ? ParDes::CategoryName(category).toUpperCase() : juce::String();
    caption(m_CancelButton, cancelCaption);
    caption(m_OkButton, okCaption);
    caption(m_NoButton, noCaption);
    // The captions come first because the layout depends on the NO button's visibility. resized is
    // called directly because the size has not changed, so the component would not call it.
    resized();
    repaint();
}

void TextInputCont::resized()
{
    const int w = getWidth();
    m_Editor.setBounds((w - kFieldWidth) / 2, 64, kFieldWidth, 24);
    m_Title.setBounds(20, 24, w - 40, 30);
    // The box's x follows the width here as well, so a press before the next paint finds it.
    if (m_ShowCategory)
        m_CategoryBox = { (w - kFieldWidth) / 2, 94, kFieldWidth, 30 };
    const int y = m_ShowCategory ? 136 : 116;
    if (m_NoButton.isVisible())
    {
        // Three 100 px buttons at 120 px steps span 340 px, and two span 220. At width 600, x0 =
        // 130, so the buttons sit at 130, 250 and 370.
        const int x0 = (w - 340) / 2;
        place(m_OkButton, x0, y);
        place(m_NoButton, x0 + 120, y);
        place(m_CancelButton, x0 + 240, y);
    }
    else
    {
        const int x0 = (w - 220) / 2;
        place(m_OkButton, x0, y);
        place(m_CancelButton, x0 + 120, y);
    }
}

void TextInputCont::paint(juce::Graphics& g)
{
    g.fillAll(m_Background);
    if (! m_ShowCategory)
        return;
    // The box is centred again on every paint, from its own width.
    m_CategoryBox.setX((getWidth() - m_CategoryBox.getWidth()) / 2);
    g.setColour(juce::Colour(0xFF272527));
    g.fillRect(m_CategoryBox);
    g.setColour(juce::Colour(0xFFF2F0F0));
    g.setFont(HmsFont::get("Arial", m_CategoryFontHeight));
    g.drawText(m_CategoryText, m_CategoryBox, juce::Justification::centred, true);
}

void TextInputCont::mouseDown(const juce::MouseEvent& e)
{
    // Only a single click marks a sequence as begun on this question; it does so before the
    // category test, so a press anywhere counts.
    if (e.getNumberOfClicks() == 1)
        m_ClickBegunHere = true;
    if (! m_ShowCategory)
        return;
    const auto at = e.getPosition();
    const auto& box = m_CategoryBox;
    // Only a point strictly inside the box opens the menu; its edges do not.
    if (! (at.x > box.getX() && at.x < box.getRight() && at.y > box.getY() && at.y < box.getBottom()))
        return;

    juce::PopupMenu menu;
    // Item ids are the category plus one, since 0 is what a dismissed menu returns.
    for (int i = 0; i < kCategories; ++i)
        menu.addItem(i + 1, ParDes::CategoryName(i));
    const int chosen = MenuRunner::show(menu, &m_Editor);
    // A dismissed menu, or an id outside 1 to 26, leaves the category unchanged.
    if (chosen < 1 || chosen > kCategories)
        return;
    m_Category = chosen - 1;
    m_CategoryText = ParDes::CategoryName(m_Category).toUpperCase();
    // Only the box is repainted, since nothing else changed.
    repaint(m_CategoryBox);
}

void TextInputCont::LibBut_Clicked(LibBut* button, int id)
{
    // The buttons act on the press, and the next question's buttons may sit where this one's were:
    // the second press of a double click that answered the previous question is no answer here.
    if (button != nullptr && button->pressClicks() > 1 && ! m_ClickBegunHere)
        return;
    // Later presses of this sequence are accepted from here on.
    m_ClickBegunHere = true;
    // The values are copied first, so a listener that calls showTextInp during the call cannot
    // change what the other listeners receive.
    const int flagWord = m_FlagWord;
    const int action = m_Action;
    switch (id)
    {
        case LibBut::idOk:
            m_Listeners.call(this, [=](textmsgListener& l) { l.Msg_Action_OK(flagWord, action); });
            break;
        case LibBut::idNo:
            m_Listeners.call(this, [=](textmsgListener& l) { l.Msg_Action_NO(flagWord, action); });
            break;
        case LibBut::idCancel:
            m_Listeners.call(this, [=](textmsgListener& l) { l.Msg_Action_CANCEL(flagWord, action); });
            break;
        // Any other id is ignored.
        default:
            break;
    }
}
