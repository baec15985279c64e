/*
 * Builds the top-strip buttons from two tables: twelve section buttons in a row at y 32 and seven
 * command buttons at y 3, with the channel label just right of the commands. Presses and drags are
 * only recorded into public fields. A drag sets m_ChangeCode to kDragCode and broadcasts a change,
 * so listeners can read m_PressPoint and m_DragPoint.
 */
#include "editor/AppBar.h"

#include "device/MidiCntrState.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsLabel.h"
#include "widgets/WinMovCan.h"

namespace
{
struct ButtonRow
{
    const char* caption;
    int id;
};

// Ids are the app-bar command ids the main window runs.
const ButtonRow kCommands[AppBar::kCommandButtons] = {
    { "BANKS", 99 }, { "FILE", 75 }, { "EDIT", 73 }, { "MIDI", 77 }, { "SEND", 701 }, { "RECV", 71 }, { "WRITE", 969 },
};

// Ids are section ids of EditorPanel::ArrangeMe; "LPF" and "VCA" share the column where the
// amplifier sits above the low pass filter. The index doubles as the scroll bar's position.
const ButtonRow kSections[AppBar::kSectionButtons] = {
    { "OSC", 1 },    { "CHAR", 2 },  { "LPF", 3 }, { "HPF", 4 },     { "VCA", 3 },   { "FEEDBACK", 5 },
    { "DELAY", 6 },  { "LFO", 7 },   { "UNISON", 8 }, { "AUX ENV", 9 }, { "MODS", 10 }, { "ARP", 11 },
};

// Buttons sit edge to edge: section k starts at k * 59, so the last of twelve ends at 708, and the
// command row ends at 7 * 46 = 322.
constexpr int kCommandWidth = 46;
constexpr int kSectionWidth = 59;
constexpr int kButtonHeight = 16;
constexpr float kCaptionHeight = 11.0f;
} // namespace

AppBar::AppBar(MidiCntrState* state) : m_State(state)
{
    for (int k = 0; k < kSectionButtons; ++k)
    {
        auto* button = m_SectionButtons.add(new HmsBut(kSections[k].caption, kSections[k].id, HmsBut::styleSection));
        addAndMakeVisible(button);
        button->InitializeMe(k * kSectionWidth, 32, kSectionWidth, kButtonHeight, true);
        button->m_FontHeight = kCaptionHeight;
    }

    for (int k = 0; k < kCommandButtons; ++k)
    {
        auto* button = m_CommandButtons.add(new HmsBut(kCommands[k].caption, kCommands[k].id, HmsBut::styleCommand));
        addAndMakeVisible(button);
        button->InitializeMe(k * kCommandWidth, 3, kCommandWidth, kButtonHeight, true);
        button->m_FontHeight = kCaptionHeight;
        const juce::String caption(kCommands[k].caption);
        // Looked up by caption, so reordering kCommands keeps these indices right; a caption that
        // is absent leaves the index at -1.
        if (caption == "FILE")
            m_FileIndex = k;
        else if (caption == "EDIT")
            m_EditIndex = k;
        else if (caption == "SEND")
            m_SendIndex = k;
    }
    m_CommandEnd = kCommandButtons * kCommandWidth;

    m_ChannelLabel = std::make_unique<HmsLabel>();
    m_ChannelLabel->m_FontName = "Arial";
    m_ChannelLabel->m_FontHeight = 12.0f;
    m_ChannelLabel->m_FontStyle = juce::Font::plain;
    m_ChannelLabel->m_Justification = juce::Justification::centred;
    m_ChannelLabel->m_FrameMode = 2;
    m_ChannelLabel->m_FillColour = juce::Colour(0xff000000);
    m_ChannelLabel->m_OutlineColour = juce::Colour(0xff9f9f9f);
    m_ChannelLabel->m_TextColour = juce::Colour(0xffffffff);
    m_ChannelLabel->setOpaque(true);
    // Sits 8 pixels after the commands: with m_CommandEnd at 322, the label spans x 330 to 386.
    m_ChannelLabel->setBounds(m_CommandEnd + 8, 4, 56, 15);
    addAndMakeVisible(*m_ChannelLabel);
    // Without a state, the label text is not set here.
    if (m_State != nullptr)
        SetChannel(m_State->m_Channel.load());

    m_CaptionIcons = std::make_unique<WinMovCan>(true, true);
    addChildComponent(*m_CaptionIcons);
    m_CaptionIcons->setVisible(false);

    setSize(kWidth, kHeight);
}

AppBar::~AppBar()
{
    // Children first, so nothing is left pointing into the arrays while they are freed.
    removeAllChildren();
}

void AppBar::SetChannel(int channel)
{
    const auto text = "Chan: " + juce::String(channel);
    // Unchanged text returns early, so repeated calls cause no repaint.
    if (text == m_ChannelLabel->m_Text)
        return;
    m_ChannelLabel->m_Text = text;
    m_ChannelLabel->repaint();
}

void AppBar::mouseDown(const juce::MouseEvent& e)
{
    // A press only records the point; no change is broadcast.
    m_PressPoint = { e.x, e.y };
}

void AppBar::mouseDrag(const juce::MouseEvent& e)
{
    m_DragPoint = { e.x, e.y };
    m_ChangeCode = kDragCode;
    // Change messages are delivered asynchronously and may be merged, so a listener sees the
    // latest drag point rather than every one.
    sendChangeMessage();
}

void AppBar::resized()
{
    // The icons get fixed bounds at the left edge, whatever the bar's size.
    if (m_CaptionIcons != nullptr)
        m_CaptionIcons->setBounds(2, 1, 54, 22);
}
