/*
 * Draws the octave strip and turns a pointer x into the keyboard's first octave. NoteX places a
 * note at scale 1 as 25 pixels per octave plus a per-semitone offset, and paint scales that to
 * find the bright window from m_BaseNote over m_KeyCount keys, dimming both sides. PickAt runs on
 * press and on drag, snaps the picked note down to a C, and writes the octave into the shared
 * state.
 */
#include "widgets/OctaveKeyClass.h"

#include "device/MidiCntrState.h"
#include "resources/ImageSet.h"

namespace
{
constexpr int kOctaveWidth = 25;
constexpr int kKeyOffsets[12] = { 0, 4, 6, 9, 10, 11, 14, 16, 20, 22, 23, 26 };
// Semitones above the octave's C of the white keys after it, for the white key 1-6 (D-B).
constexpr int kWhiteKeyShift[7] = { 0, 1, 2, 2, 3, 4, 5 };
constexpr double kWhiteKeyWidth = 3.573;
constexpr int kHighestBaseNote = 72;
} // namespace

OctaveKeyClass::OctaveKeyClass(MidiCntrState& state) : m_State(state), m_Image(ImageSet::get("uOct127"))
{
    setOpaque(true);
    setSize(269, 18);
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

OctaveKeyClass::~OctaveKeyClass() = default;

// Semitones outside 0-11, such as the remainder of a negative note, count as offset 0.
int OctaveKeyClass::KeyOffset(int semitone) { return semitone >= 0 && semitone < 12 ? kKeyOffsets[semitone] : 0; }

int OctaveKeyClass::NoteX(int note) { return kOctaveWidth * (note / 12) + KeyOffset(note % 12); }

void OctaveKeyClass::mouseDown(const juce::MouseEvent& e) { PickAt(e.position.x); }

void OctaveKeyClass::mouseDrag(const juce::MouseEvent& e) { PickAt(e.position.x); }

void OctaveKeyClass::PickAt(float x)
{
    if (x < 0.0f || x > static_cast<float>(getWidth()))
        return;
    const double s = m_Scale;
    // At scale 1, x 100 gives k = 75 / 3.573, about 20.99. That is octave 2, white key 6 and shift
    // 5, so note 10 + 25 = 35 and base note 24, which is octave 2.
    const double k = (x / s - kOctaveWidth * s) / kWhiteKeyWidth;
    const int octave = static_cast<int>(k / 7.0);
    const int white = static_cast<int>(k - 7.0 * octave);
    const int shift = white >= 1 && white <= 6 ? kWhiteKeyShift[white] : 0;
    const int note = juce::jmax(0, 5 * octave + static_cast<int>(k + shift));

    m_BaseNote = juce::jlimit(0, kHighestBaseNote, 12 * (note / 12));
    repaint();
    const int picked = m_BaseNote / 12;
    // The strip repaints on every pick, but the state and onOctaveChange see only real octave
    // changes.
    if (picked == m_State.m_Octave)
        return;
    m_State.m_Octave = picked;
    if (onOctaveChange)
        onOctaveChange();
}

void OctaveKeyClass::paint(juce::Graphics& g)
{
    const float s = m_Scale;
    const int x1 = static_cast<int>(NoteX(m_BaseNote) * s);
    const int x2 = juce::jmax(0, static_cast<int>(NoteX(m_BaseNote + m_KeyCount) * s));
    const int height = static_cast<int>(18 * s);

    // Opaque: nothing under the strip may show where the picture leaves a gap.
    g.fillAll(juce::Colours::black);
    g.setOpacity(1.0f);
    g.drawImage(m_Image, 0, 0, static_cast<int>(269 * s), height, 0, 0, m_Image.getWidth(), m_Image.getHeight());
    g.setColour(juce::Colour(0x66000000));
    g.fillRect(x2, 0, juce::roundToInt(270 * s), height);
    g.fillRect(0, 0, x1, height);
}
