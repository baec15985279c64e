/*
 * Plays, releases and draws one piano key. NoteON turns the press height into a velocity and forms
 * the note from the state's octave and the key's index. It sends that note on the current channel
 * and stores both note and channel, so NoteOFF releases exactly that note. NoteON and NoteOFF each
 * start a one-shot timer whose callback repaints once the press or release is due to show.
 * ShowPlayed lights the key for notes from elsewhere, and paint shows the key down for either
 * kind.
 */
#include "widgets/PianoKey.h"

#include "device/MidiCntrState.h"
#include "widgets/KeyStrip.h"
#include "widgets/ScaledImageCache.h"

namespace
{
constexpr int kPressShownMs = 20;
constexpr int kReleaseShownMs = 30;
constexpr int kLowestFixedVelocity = 6;
constexpr int kWhiteTopZone = 52;
constexpr int kSoftest = 5;
constexpr int kHighestNote = 127;
} // namespace

PianoKey::PianoKey(MidiCntrState* state, int type, int index) : m_State(state), m_Type(type), m_Index(index) {}

PianoKey::~PianoKey() { stopTimer(); }

int PianoKey::VelocityAt(int y) const
{
    // A stored velocity of 6 or more overrides the press height.
    if (m_State != nullptr && m_State->m_Velocity >= kLowestFixedVelocity)
        return m_State->m_Velocity;
    const int unscaled = static_cast<int>(static_cast<float>(y) / KeyStrip::SafeScale(m_Scale));
    if (unscaled > kWhiteHeight)
        return -1;
    int depth;
    // On white keys the top 52 pixels play the softest velocity, 5; below that, unscaled y 152
    // gives 100 * 1.27 = 127. On black keys y 50 gives 63, and past 100 the depth jumps to 127.
    if (m_Type == 0)
        depth = unscaled < kWhiteTopZone + 1 ? 0 : unscaled - kWhiteTopZone;
    else
        depth = unscaled <= kBlackHeight ? unscaled : 127;
    return juce::jlimit(kSoftest, 127, static_cast<int>(depth * 1.27));
}

void PianoKey::NoteON(int y)
{
    if (m_Down || m_State == nullptr)
        return;
    const int velocity = VelocityAt(y);
    if (velocity < 0)
        return;
    m_Velocity = velocity;
    const int note = m_State->m_Octave * 12 + m_Index;
    // With octave 6, key 64 would be note 136, so nothing is sent and the key stays up.
    if (note < 0 || note > kHighestNote)
        return;
    m_NoteChannel = m_State->m_Channel.load();
    m_State->Send_NoteOn_Message(m_NoteChannel, note, velocity);
    m_Note = note;
    m_Down = true;
    startTimer(kPressShownMs);
}

void PianoKey::NoteOFF()
{
    if (! m_Down || m_State == nullptr)
        return;
    m_Velocity = 0;
    // The note pressed, whatever the octave and channel are now.
    m_State->Send_NoteOff_Message(m_NoteChannel, m_Note);
    m_Note = -1;
    m_Down = false;
    startTimer(kReleaseShownMs);
}

void PianoKey::ShowPlayed(bool down)
{
    if (m_Played == down)
        return;
    m_Played = down;
    repaint();
}

void PianoKey::timerCallback()
{
    stopTimer();
    // paint records what it showed in m_ShownDown, so a repaint that already caught up is not
    // repeated.
    if (m_Down != m_ShownDown)
        repaint();
}

void PianoKey::paint(juce::Graphics& g)
{
    const bool down = m_Down || m_Played;
    const bool white = m_Type == 0;
    const int w = white ? kWhiteWidth : kBlackWidth;
    const int h = white ? kWhiteHeight : kBlackHeight;
    const juce::Image* images = m_State != nullptr ? m_State->m_Resor.m_KeyImages : nullptr;
    const int which = (white ? 0 : 2) + (down ? 1 : 0);
    g.setColour(juce::Colours::black);
    const int dw = static_cast<int>(static_cast<float>(w) * m_Scale);
    const int dh = static_cast<int>(static_cast<float>(h) * m_Scale);
    if (images != nullptr && images[which].isValid())
        ScaledImageCache::draw(g, images[which], 0, 0, dw, dh, 0, 0, w, h);
    else
        g.fillAll(white ? (down ? juce::Colour(0xffb8c4cc) : juce::Colour(0xfff0f0f0))
                        : (down ? juce::Colour(0xff505a60) : juce::Colour(0xff181818)));
    m_ShownDown = m_Down;
}
