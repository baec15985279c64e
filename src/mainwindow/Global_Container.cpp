/*
 * Builds the global settings panel from GlbCont rows and reports its close box. The constructor
 * makes 40 rows owned by m_Rows but configures, places and shows only rows 0-25. resized paints
 * the frame, title, row captions and close box once into m_Background, and paint only blits it.
 * The background therefore changes only when resized runs.
 */
#include "mainwindow/Global_Container.h"

#include "mainwindow/Global_Listener.h"
#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"

namespace
{
// The rows whose captions the background carries, with how far left of the row each one starts.
// The knobs draw their own captions; rows 11, 21 and 24 have none.
const struct
{
    // offset goes to GlbCont::paintCaption: 150 for the LED rows, 120 for the value boxes.
    int row, offset;
} kCaptions[] = {
    { 2, 120 },  { 12, 120 }, { 3, 120 },  { 4, 120 },  { 5, 120 },  { 6, 120 },  { 8, 150 },
    { 9, 120 },  { 10, 120 }, { 7, 150 },  { 23, 150 }, { 18, 150 }, { 20, 120 }, { 19, 120 },
    { 13, 120 }, { 16, 120 }, { 17, 120 }, { 14, 120 }, { 15, 120 }, { 22, 150 }, { 25, 120 },
};

constexpr int kCloseFrom = 9;
constexpr int kTitleX = 32;
constexpr int kCloseTo = 24;
} // namespace

Global_Container::Global_Container(MidiCntrState& state) : m_State(state)
{
    for (int i = 0; i < kRowCount; ++i)
        addChildComponent(m_Rows.add(new GlbCont(state)));
    m_CloseImage = ImageSet::get("bigX");
    for (int i = 0; i < kShownRows; ++i)
    {
        auto* row = m_Rows[i];
        row->Configure(i);
        // Each row's bounds come from its table entry, so rows 11, 21 and 24 land at -1000.
        row->setBounds(static_cast<int>(row->m_X), static_cast<int>(row->m_Y), static_cast<int>(row->m_W),
                       static_cast<int>(row->m_H));
        row->setVisible(true);
    }
    setSize(600, 400);
}

Global_Container::~Global_Container()
{
    // The rows are children: they leave the panel before the array deletes them.
    removeAllChildren();
}

void Global_Container::addListener(Global_Listener* listener)
{
    const juce::ScopedLock sl(m_ListenerLock);
    m_Listeners.addIfNotAlreadyThere(listener);
}

void Global_Container::removeListener(Global_Listener* listener)
{
    const juce::ScopedLock sl(m_ListenerLock);
    m_Listeners.removeFirstMatchingValue(listener);
}

void Global_Container::mouseDown(const juce::MouseEvent& e)
{
    // The hit range 9-24 on both axes covers the 15-pixel close image drawn at 10,10, with a pixel
    // of slack.
    if (e.x < kCloseFrom || e.x > kCloseTo || e.y < kCloseFrom || e.y > kCloseTo)
        return;
    // Iterating a copy means a listener that removes itself in Config_Glb cannot shift the array
    // being walked.
    const auto listeners = m_Listeners;
    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked(i)->Config_Glb(kCloseCode, 0);
}

void Global_Container::paint(juce::Graphics& g)
{
    g.setOpacity(1.0f);
    g.drawImageAt(m_Background, 0, 0);
}

void Global_Container::resized()
{
    // Kept at least 1x1 so a panel with no size yet still gets a valid image.
    m_Background = juce::Image(juce::Image::ARGB, juce::jmax(1, getWidth()), juce::jmax(1, getHeight()), true);
    juce::Graphics g(m_Background);

    const auto frame = getLocalBounds().toFloat();
    g.setColour(juce::Colour(0xDD000000));
    g.fillRoundedRectangle(frame, 10.0f);
    g.setColour(juce::Colour(0xDD457089));
    g.drawRoundedRectangle(frame, 10.0f, 3.0f);

    g.setColour(juce::Colours::white);
    g.setFont(HmsFont::get("Arial", 12.0f, juce::Font::bold));
    // Right of the close box, which would cover its first letters.
    g.drawText("Global Settings:", kTitleX, 4, 200, 30, juce::Justification::left, false);

    for (const auto& caption : kCaptions)
        m_Rows[caption.row]->paintCaption(g, caption.offset);

    g.setOpacity(1.0f);
    g.drawImage(m_CloseImage, 10, 10, 15, 15, 0, 0, 30, 30);
}
