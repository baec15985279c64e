/*
 * Fills a latency panel from the device state's delay settings and keeps its own copy of them in
 * m_Delays, which the slider and the mode menu edit. FillFrom picks the entry the slider works on:
 * normally the sample-rate index, and in buffer-range mode entry 6, the delay of mode 400. The
 * label and slider broadcasts arrive at changeListenerCallback; the destructor unhooks them. An
 * accepted slider move or menu choice updates the copy and sends a change message.
 */
#include "mainwindow/MIDI_Sync.h"

#include "device/MidiCntrState.h"
#include "widgets/HmsFont.h"
#include "widgets/HmsLabel.h"
#include "widgets/MenuRunner.h"
#include "widgets/RateSlider.h"

namespace
{
// Entry of m_Delays that mode 400 (USER) keeps, after the six per-rate delays.
constexpr int kUserDelayOfMode400 = 6;
constexpr int kUserMode = 400;
const char* const kRateNames[] = { "44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz", "176400 Hz", "192000 Hz" };
// Menu items are numbered from kUserMode in this order, so item 402 is "MEDIUM"; ModeName maps
// back by subtracting 400.
const char* const kModeNames[] = { "USER", "SMALL", "MEDIUM", "LARGE" };
const juce::Colour kTextColour(0xFFF3F3F3);

std::unique_ptr<HmsLabel> valueLabel(juce::Rectangle<int> bounds)
{
    auto label = std::make_unique<HmsLabel>();
    label->SetLook(12.0f, 2, juce::Colour(0xFF282828), juce::Colour(0xFF575757));
    label->setBounds(bounds);
    return label;
}
} // namespace

juce::String MIDI_Sync::RateName(int rateIndex)
{
    // Any index outside the table, negative included, gives empty text.
    return rateIndex >= 0 && rateIndex < static_cast<int>(std::size(kRateNames)) ? kRateNames[rateIndex] : "";
}

juce::String MIDI_Sync::ModeName(int mode)
{
    const int item = mode - kUserMode;
    // For example, mode 401 gives item 1, "SMALL"; modes below 400 give empty text.
    return item >= 0 && item < static_cast<int>(std::size(kModeNames)) ? kModeNames[item] : "";
}

MIDI_Sync::MIDI_Sync(MidiCntrState& state)
{
    // Starts hidden; FillFrom shows it only in buffer-range mode.
    m_ModeLabel = valueLabel({ 216, 30, 60, 14 });
    m_ModeLabel->addChangeListener(this);
    addChildComponent(*m_ModeLabel);

    m_RateLabel = valueLabel({ 76, 30, 60, 14 });
    addAndMakeVisible(*m_RateLabel);
    m_RateLabel->addChangeListener(this);

    m_DelayLabel = std::make_unique<juce::Label>(juce::String(), "Delay:");
    m_DelayLabel->setFont(HmsFont::get("Arial", 12.0f));
    m_DelayLabel->setJustificationType(juce::Justification::centredLeft);
    m_DelayLabel->setEditable(false);
    m_DelayLabel->setColour(juce::Label::textColourId, kTextColour);
    m_DelayLabel->setBounds(26, 48, 150, 24);
    addAndMakeVisible(*m_DelayLabel);

    m_Slider = std::make_unique<RateSlider>();
    addAndMakeVisible(*m_Slider);
    m_Slider->addChangeListener(this);
    m_Slider->setBounds(76, 50, 200, 18);

    setSize(400, 200);
    FillFrom(state);
}

MIDI_Sync::~MIDI_Sync()
{
    m_ModeLabel->removeChangeListener(this);
    m_RateLabel->removeChangeListener(this);
    m_Slider->removeChangeListener(this);
}

void MIDI_Sync::FillFrom(MidiCntrState& state)
{
    m_RangeModes = state.m_DelaysSaved;
    m_Mode = state.m_DelayMode;
    m_Index = state.m_RateIndex;
    m_Delays.clearQuick();
    for (const auto& delay : state.m_UserDelays)
        m_Delays.add(delay.load());

    // Set before m_Index may be redirected, so the label still names the sample rate.
    m_RateLabel->m_Text = RateName(m_Index);
    if (m_RangeModes == 1)
    {
        // In buffer-range mode the slider always edits the mode-400 delay, and it shows only while
        // that mode is chosen.
        m_Index = kUserDelayOfMode400;
        m_ModeLabel->setVisible(true);
        ShowSlider(m_Mode == kUserMode);
        m_ModeLabel->m_Text = ModeName(m_Mode);
    }

    // An index past the copied list gives 0; the value is then clamped to the slider's range.
    const int delay = juce::isPositiveAndBelow(m_Index, m_Delays.size()) ? m_Delays[m_Index] : 0;
    m_Slider->m_Value = juce::jlimit(0.0f, m_Slider->m_Max, static_cast<float>(delay));
    m_Slider->repaint();
}

void MIDI_Sync::ShowSlider(bool show)
{
    m_Slider->setVisible(show);
    m_DelayLabel->setVisible(show);
}

void MIDI_Sync::SetModeText(const juce::String& text)
{
    if (m_ModeLabel->m_Text == text)
        return;
    m_ModeLabel->m_Text = text;
    m_ModeLabel->repaint();
}

void MIDI_Sync::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == m_ModeLabel.get())
    {
        ModeMenu();
    }
    else if (source == m_Slider.get())
    {
        if (juce::isPositiveAndBelow(m_Index, m_Delays.size()))
            m_Delays.set(m_Index, static_cast<int>(m_Slider->m_Value));
        if (m_RangeModes == 1)
            m_Mode = kUserMode;
        sendChangeMessage();
    }
}

void MIDI_Sync::ModeMenu()
{
    juce::PopupMenu menu;
    for (int i = 0; i < static_cast<int>(std::size(kModeNames)); ++i)
        menu.addItem(kUserMode + i, kModeNames[i]);
    const int chosen = MenuRunner::show(menu, m_ModeLabel.get());
    const auto text = ModeName(chosen);
    // A dismissed menu or an unknown item gives empty text: nothing changes and no message goes
    // out.
    if (text.isEmpty())
        return;

    ShowSlider(chosen == kUserMode);
    // USER starts from no delay, and the slider shows the 0 that is stored.
    if (chosen == kUserMode && juce::isPositiveAndBelow(m_Index, m_Delays.size()))
    {
        m_Delays.set(m_Index, 0);
        m_Slider->m_Value = 0.0f;
        m_Slider->repaint();
    }
    SetModeText(text);
    m_Mode = chosen;
    sendChangeMessage();
}

void MIDI_Sync::paint(juce::Graphics& g)
{
    g.setFont(HmsFont::get("Arial", 12.0f));
    g.setColour(kTextColour);
    g.drawSingleLineText("Latency settings:", 20, 14);
    g.drawSingleLineText("S.Rate: ", 30, 41);
    // Titles the mode label, which shows only in this mode.
    if (m_RangeModes == 1)
        g.drawSingleLineText("Buffer Range: ", 145, 41);
}
