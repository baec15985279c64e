/*
 * Builds and lays out the on-screen piano. The constructor fills per-index type and offset tables
 * and creates the keys, which m_Keys owns, and the overlay, which m_OwnedOverlay owns. It also
 * lists every key in the overlay and adds the overlay last, so it sits above the keys. ScaleMe
 * places the white keys side by side, puts the black keys over them and writes each key's hit
 * fields. ShowSounding maps m_Sounding onto the keys through the current octave, so it must run
 * again after the octave changes.
 */
#include "widgets/PianoPad.h"

#include "device/MidiCntrState.h"
#include "widgets/KeyOverlay.h"
#include "widgets/KeyStrip.h"
#include "widgets/PianoKey.h"

namespace
{
// x of each black key within its octave, unscaled; white keys carry their width.
constexpr int kOctaveOffsets[12] = { 25, 15, 25, 44, 25, 25, 90, 25, 116, 25, 142, 25 };
constexpr int kWhiteKeysPerOctave = 7;
constexpr int kBlackKeyGap = 2;
} // namespace

PianoPad::PianoPad(MidiCntrState* state) : m_State(state)
{
    setOpaque(true);
    for (int octave = 0; octave < kTableOctaves; ++octave)
        for (int semitone = 0; semitone < 12; ++semitone)
        {
            m_KeyTypes.add(KeyStrip::IsBlack(semitone) ? 1 : 0);
            m_KeyOffsets.add(kOctaveOffsets[semitone]);
        }

    m_OwnedOverlay = std::make_unique<KeyOverlay>();
    m_Overlay = m_OwnedOverlay.get();
    for (int index = 0; index < kKeyCount; ++index)
    {
        auto* key = m_Keys.add(new PianoKey(state, m_KeyTypes[index], index));
        key->setOpaque(true);
        addAndMakeVisible(key);
        m_Overlay->m_Keys.add(key);
    }
    addAndMakeVisible(m_Overlay);
    m_Overlay->setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

PianoPad::~PianoPad()
{
    m_Overlay->ReleaseAll();
    // Detaches the keys and the overlay from the pad; m_Keys and m_OwnedOverlay delete them
    // afterwards, along with the pad's other members.
    removeAllChildren();
}

void PianoPad::ScaleMe(float scale)
{
    const float s = KeyStrip::SafeScale(scale);
    m_Scale = s;
    const int w = static_cast<int>(static_cast<float>(PianoKey::kWhiteWidth) * s);
    const int whiteHeight = static_cast<int>(static_cast<float>(PianoKey::kWhiteHeight) * s);
    int whites = 0;
    for (auto* key : m_Keys)
        whites += key->m_Type == 0 ? 1 : 0;
    // The width is the white-key count times the scaled key width, not m_Layout[2]; x, y and
    // height come from m_Layout.
    setBounds(static_cast<int>(m_Layout[0] * s), static_cast<int>(m_Layout[1] * s), whites * w,
              static_cast<int>(m_Layout[3] * s));

    for (auto* key : m_Keys)
        key->m_Scale = s;

    int x = 0;
    for (auto* key : m_Keys)
    {
        if (key->m_Type != 0)
            continue;
        key->setBounds(x, 0, w, whiteHeight);
        key->m_HitRect[0] = static_cast<float>(x);
        key->m_HitRect[1] = 0.0f;
        key->m_HitRect[2] = static_cast<float>(w);
        key->m_HitRect[3] = static_cast<float>(whiteHeight);
        key->m_HitLeft = static_cast<float>(x);
        key->m_HitWidth = static_cast<float>(w);
        x += w;
    }

    const int blackWidth = static_cast<int>(static_cast<float>(PianoKey::kBlackWidth) * s);
    const int blackHeight = static_cast<int>(static_cast<float>(PianoKey::kBlackHeight) * s);
    for (int index = 0; index < m_Keys.size(); ++index)
    {
        auto* key = m_Keys[index];
        if (key->m_Type == 0)
            continue;
        // A black key at index 13 with offset 15 sits at 15 + 1 * 7 * 25 = 190 at scale 1: its
        // in-octave offset plus seven white keys for each earlier octave.
        const int bx = static_cast<int>(static_cast<float>(m_KeyOffsets[index]) * s
                                        + static_cast<float>((index / 12) * kWhiteKeysPerOctave * w));
        key->setBounds(bx, 0, blackWidth, blackHeight);
        key->m_HitRect[0] = static_cast<float>(bx);
        key->m_HitRect[1] = 0.0f;
        key->m_HitRect[2] = static_cast<float>(blackWidth);
        key->m_HitRect[3] = static_cast<float>(blackHeight);
        key->m_HitLeft = static_cast<float>(bx);
        key->m_HitWidth = static_cast<float>(PianoKey::kBlackWidth) * s;
        // The white key to its right starts, for the upper zone, just past the black key.
        if (index + 1 < m_Keys.size())
            m_Keys[index + 1]->m_HitLeft = static_cast<float>(bx) + static_cast<float>(PianoKey::kBlackWidth) * s
                                           + static_cast<float>(kBlackKeyGap) * s;
        // Black keys are raised only after all the white keys are placed, so they stay above them;
        // false leaves keyboard focus where it is.
        key->toFront(false);
    }

    m_Overlay->setBounds(0, 0, getWidth(), whiteHeight);
    m_Overlay->toFront(false);
    m_Overlay->m_KeyCount = m_Keys.size();
    repaint();
}

void PianoPad::ShowNote(int note, bool down)
{
    // Notes outside 0-127 change nothing.
    if (note < 0 || note >= static_cast<int>(m_Sounding.size()))
        return;
    m_Sounding[static_cast<size_t>(note)] = down;
    ShowSounding();
}

void PianoPad::ShowSounding()
{
    if (m_State == nullptr)
        return;
    // Keys whose note falls outside 0-127 at this octave are shown up.
    const int first = m_State->m_Octave * 12;
    for (auto* key : m_Keys)
    {
        const int note = first + key->m_Index;
        key->ShowPlayed(note >= 0 && note < static_cast<int>(m_Sounding.size()) && m_Sounding[static_cast<size_t>(note)]);
    }
}

void PianoPad::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0xFF111111)); }
