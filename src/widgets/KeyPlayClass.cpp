/*
 * Plays notes from the computer keyboard through the device state and hands the strip's pointer
 * events to its listeners. keyPressed turns a letter into a semitone, and PlayKey sends the
 * note-on, recording the note each key holds and the channel each note went to. keyStateChanged,
 * ReleaseHeld and the space key send their note-offs from those records. A static list of live
 * strips lets ReleaseEveryStrip silence them all.
 */
#include "widgets/KeyPlayClass.h"

#include "device/MidiCntrState.h"
#include "widgets/HmsFont.h"
#include "widgets/KeyPlayListener.h"

namespace
{
constexpr int kHighestNote = 127;
constexpr int kVelocityStep = 5;
constexpr int kDigitCommand = 726;
// A base of 114 or less may rise one octave. Starting from 36, the base reaches 120 at most and 0
// at least.
constexpr int kHighestRisingBase = 114;
const char* const kNoteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// The strips alive, message thread only.
juce::Array<KeyPlayClass*>& liveStrips()
{
    // Constructors fill this list and destructors empty it, so ReleaseEveryStrip reaches only
    // strips still alive.
    static juce::Array<KeyPlayClass*> strips;
    return strips;
}
} // namespace

const char KeyPlayClass::kNoteKeys[13] = "zsxdcvgbhnjm";

KeyPlayClass::KeyPlayClass(MidiCntrState& state, int mode) : m_State(&state), m_Mode(mode)
{
    m_KeyNote.fill(-1);
    m_KeyHeld = [](int keyCode) { return juce::KeyPress::isKeyCurrentlyDown(keyCode); };
    setWantsKeyboardFocus(true);
    setSize(10, 10);
    liveStrips().add(this);
}

KeyPlayClass::~KeyPlayClass()
{
    // The strip is unregistered before releasing, so ReleaseEveryStrip never reaches a strip being
    // destroyed. Stopping the timer means no status callback follows.
    liveStrips().removeFirstMatchingValue(this);
    stopTimer();
    ReleaseHeld();
}

void KeyPlayClass::ReleaseEveryStrip()
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (auto* strip : liveStrips())
        strip->ReleaseHeld();
}

void KeyPlayClass::addListener(KeyPlayListener* listener)
{
    const juce::ScopedLock sl(m_ListenerLock);
    // Adding the same listener twice leaves one entry.
    m_Listeners.addIfNotAlreadyThere(listener);
}

template <typename F>
void KeyPlayClass::forEachListener(F f)
{
    for (int i = m_Listeners.size(); --i >= 0;)
        f(*m_Listeners.getUnchecked(i));
}

void KeyPlayClass::mouseDown(const juce::MouseEvent& e)
{
    // e is in the strip's coordinates; adding the strip's position gives the parent's coordinates,
    // which the listeners expect.
    const int x = e.x + getX(), y = e.y + getY();
    forEachListener([x, y](KeyPlayListener& l) { l.KPMouseDown(x, y); });
}

void KeyPlayClass::mouseDrag(const juce::MouseEvent& e)
{
    const int x = e.x + getX(), y = e.y + getY();
    forEachListener([x, y](KeyPlayListener& l) { l.KPMouseDrag(x, y); });
}

void KeyPlayClass::mouseUp(const juce::MouseEvent& e)
{
    const int x = e.x + getX(), y = e.y + getY();
    forEachListener([x, y](KeyPlayListener& l) { l.KPMouseUp(x, y); });
}

int KeyPlayClass::SemitoneOf(int lowerCaseChar)
{
    // 'z' is C (0) and 'm' is B (11); 'v' gives 5.
    for (int k = 0; k < 12; ++k)
        if (kNoteKeys[k] == lowerCaseChar)
            return k;
    return -1;
}

bool KeyPlayClass::CheckKeyState(int keyCode) const
{
    const int lower = static_cast<int>(juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(keyCode)));
    const int upper = static_cast<int>(juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(keyCode)));
    return ! m_KeyHeld(lower) && ! m_KeyHeld(upper);
}

bool KeyPlayClass::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Arrow keys are claimed and do nothing, so they never reach other components.
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey
        || code == juce::KeyPress::downKey)
        return true;
    if (code == juce::KeyPress::F7Key || code == juce::KeyPress::F8Key || code == juce::KeyPress::F9Key)
    {
        const int command = code == juce::KeyPress::F7Key ? 624 : code == juce::KeyPress::F8Key ? 625 : 623;
        m_State->KeyPlayCommand(command, 0);
        return true;
    }
    // Codes outside 0-255 are left unhandled for other components.
    if (code > 255 || code < 0)
        return false;

    // Letters arrive in either case depending on the system: both name the same key.
    const auto wide = static_cast<juce::juce_wchar>(code);
    const int c = juce::CharacterFunctions::isLetter(wide)
                      ? static_cast<int>(juce::CharacterFunctions::toLowerCase(wide))
                      : code;
    if (const int semitone = SemitoneOf(c); semitone >= 0)
    {
        PlayKey(semitone);
        return true;
    }
    switch (c)
    {
        case ' ':
        {
            const int channel = m_State->m_Channel.load();
            // Every note 0-127 of the current channel is switched off, whether held or not.
            for (int note = 0; note <= kHighestNote; ++note)
                m_State->Send_NoteOff_Message(channel, note);
            // A note held since the channel changed ends on its own channel too.
            const auto* flags = static_cast<const juce::uint8*>(m_NoteOn.getData());
            for (int note = 0; note <= kHighestNote; ++note)
                if (flags[note] != 0 && m_NoteChannel[static_cast<size_t>(note)] != channel)
                    m_State->Send_NoteOff_Message(m_NoteChannel[static_cast<size_t>(note)], note);
            m_NoteOn.fillWith(0);
            m_KeyNote.fill(-1);
            ShowStatus("All Notes OFF");
            return true;
        }
        case 'i':
            // Velocity starts at 100 and moves in steps of 5. Going up, 120 passes the test and
            // becomes 125, the top. Going down, it reaches 0.
            if (m_Velocity < 122)
                m_Velocity += kVelocityStep;
            ShowStatus("Note Velocity: " + juce::String(m_Velocity));
            return true;
        case 'u':
            if (m_Velocity > 4)
                m_Velocity -= kVelocityStep;
            ShowStatus("Note Velocity: " + juce::String(m_Velocity));
            return true;
        case 'o':
            if (m_BaseNote > 0)
                m_BaseNote -= 12;
            // The shown octave is the base divided by 12, less 2: base 36 shows Octave 1.
            ShowStatus("Octave " + juce::String(m_BaseNote / 12 - 2));
            return true;
        case 'p':
            if (m_BaseNote <= kHighestRisingBase)
                m_BaseNote += 12;
            ShowStatus("Octave " + juce::String(m_BaseNote / 12 - 2));
            return true;
        default:
            break;
    }

    // Digits are claimed in every mode but send a command only in drawer mode, with the digit as
    // its type.
    if (code >= '0' && code <= '9')
    {
        if (m_Mode == kDrawerMode)
            m_State->KeyPlayCommand(kDigitCommand, code - '0');
        return true;
    }
    return false;
}

void KeyPlayClass::PlayKey(int semitone)
{
    // A held key repeats; it already holds its note, whatever the octave is now.
    if (m_KeyNote[static_cast<size_t>(semitone)] >= 0)
        return;
    const int note = m_BaseNote + semitone;
    // The top octave reaches past the last MIDI note; those keys play nothing.
    if (note < 0 || note > kHighestNote)
        return;
    auto* flags = static_cast<juce::uint8*>(m_NoteOn.getData());
    // A note already sounding is not sent again.
    if (flags[note] != 0)
        return;
    flags[note] = 1;
    m_KeyNote[static_cast<size_t>(semitone)] = note;
    const int channel = m_State->m_Channel.load();
    m_NoteChannel[static_cast<size_t>(note)] = channel;
    m_State->Send_NoteOn_Message(channel, note, m_Velocity);
    // The name takes note / 12 as its octave: base 36 with 'v' plays note 41, shown as F3.
    ShowStatus("Play Chn: " + juce::String(channel) + " Key: " + kNoteNames[note % 12] + juce::String(note / 12)
               + " Vel: " + juce::String(m_Velocity));
}

bool KeyPlayClass::keyStateChanged(bool)
{
    auto* flags = static_cast<juce::uint8*>(m_NoteOn.getData());
    for (int k = 0; k < 12; ++k)
    {
        const int note = m_KeyNote[static_cast<size_t>(k)];
        // A key counts as let go only when both its cases are up. Its note-off goes to the channel
        // recorded at note-on.
        if (note < 0 || ! CheckKeyState(kNoteKeys[k]))
            continue;
        m_KeyNote[static_cast<size_t>(k)] = -1;
        flags[note] = 0;
        m_State->Send_NoteOff_Message(m_NoteChannel[static_cast<size_t>(note)], note);
        // Returns after the first released key it finds. Returns false when no held key was let
        // go.
        return true;
    }
    return false;
}

void KeyPlayClass::focusLost(FocusChangeType)
{
    // Keys released elsewhere never reach this strip: nothing may stay on.
    ReleaseHeld();
}

void KeyPlayClass::ReleaseHeld()
{
    auto* flags = static_cast<juce::uint8*>(m_NoteOn.getData());
    // Only flagged notes are switched off, each on its recorded channel.
    for (int note = 0; note <= kHighestNote; ++note)
        if (flags[note] != 0)
        {
            flags[note] = 0;
            m_State->Send_NoteOff_Message(m_NoteChannel[static_cast<size_t>(note)], note);
        }
    m_KeyNote.fill(-1);
}

void KeyPlayClass::ShowStatus(const juce::String& text)
{
    m_Status = text;
    repaint();
    // Restarting the timer gives each new status the full 750 ms.
    startTimer(kStatusMs);
}

void KeyPlayClass::timerCallback()
{
    // The timer fires once: the text clears, and the timer stays stopped until the next status.
    stopTimer();
    m_Status.clear();
    repaint();
}

void KeyPlayClass::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(m_Background));
    g.setColour(juce::Colour(m_TextColour));
    g.setFont(HmsFont::get("Arial", m_FontHeight));
    // Text is clipped to 400 pixels from the left edge, whatever the strip's width.
    g.drawText(m_Status, 0, 0, 400, getHeight(), juce::Justification::centredLeft, true);
}
