/*
 * Scans the bytes one at a time and hands each SysEx run to pushSysex, which consumes as many
 * bytes as belong to it. Short messages build up in m_Message, and m_MessageLength carries over
 * between calls, so a message split across pieces still completes. Both paths report to the same
 * callback with a null source.
 */
#include "device/simulated/MidiStreamAssembler.h"

namespace
{
bool isRealtime(juce::uint8 b) { return b >= 0xF8 && b <= 0xFE; }

// Length of a short message by its status byte; system common messages included.
int messageLength(juce::uint8 status)
{
    // For example, 0x90 gives 3, 0xC5 gives 2, and 0xE0 gives 3; among system bytes, F1 and F3
    // give 2, F2 gives 3, and any other gives 1.
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0))
        return 3;
    if (status < 0xE0)
        return 2;
    switch (status)
    {
        case 0xF1: case 0xF3: return 2;
        case 0xF2: return 3;
        default: return 1;
    }
}
} // namespace

void MidiStreamAssembler::reset()
{
    m_MessageLength = 0;
    m_SysexSize = 0;
}

void MidiStreamAssembler::push(const juce::uint8* data, int size, double timeSeconds, juce::MidiInputCallback& callback)
{
    while (size > 0)
    {
        const juce::uint8 b = *data;
        // While a SysEx message is under way, every byte goes to pushSysex. Clearing the
        // short-message state afterwards means no running status survives across a SysEx message.
        if (m_SysexSize != 0 || b == 0xF0)
        {
            pushSysex(data, size, timeSeconds, callback);
            m_MessageLength = 0;
            continue;
        }

        ++data;
        --size;

        if (isRealtime(b))
        {
            callback.handleIncomingMidiMessage(nullptr, juce::MidiMessage(b, timeSeconds));
            continue; // may stand inside another message
        }

        // With running status, 90 3C 64 3E 00 yields the message 90 3C 64; the length then falls
        // back to 1, so 3E 00 complete a second note message 90 3E 00.
        if (b >= 0x80 && b != 0xF7)
        {
            m_Message[0] = b;
            m_MessageLength = 1;
        }
        else if (b < 0x80 && m_MessageLength > 0 && m_MessageLength < 3)
        {
            m_Message[m_MessageLength++] = b;
        }
        else
        {
            // A data byte with no status, a fourth data byte, or an F7 outside SysEx is dropped
            // here.
            m_MessageLength = 0; // stray byte: wait for the next status
            continue;
        }

        const int expected = messageLength(m_Message[0]);
        if (expected == m_MessageLength)
        {
            callback.handleIncomingMidiMessage(nullptr, juce::MidiMessage(m_Message, expected, timeSeconds));
            // Channel messages keep their status for running status; system common ones do not.
            m_MessageLength = m_Message[0] < 0xF0 ? 1 : 0;
        }
    }
}

void MidiStreamAssembler::pushSysex(const juce::uint8*& data, int& size, double timeSeconds,
                                    juce::MidiInputCallback& callback)
{
    if (*data == 0xF0)
    {
        // An F0 that arrives while another SysEx message is unfinished restarts it, and the old
        // bytes are dropped without a partial report.
        m_SysexSize = 0;
        m_SysexTime = timeSeconds;
    }

    // Reserves room for every byte of this piece so the loop can store without checks; frame is
    // read after the call because the block may move.
    m_Sysex.ensureSize((size_t) m_SysexSize + (size_t) size, false);
    auto* frame = static_cast<juce::uint8*>(m_Sysex.getData());

    while (size > 0)
    {
        const juce::uint8 b = *data;
        // The m_SysexSize > 0 test lets the leading F0 itself be stored as data.
        if (m_SysexSize > 0 && b >= 0x80)
        {
            if (b == 0xF7)
            {
                frame[m_SysexSize++] = b;
                ++data;
                --size;
                break;
            }
            if (isRealtime(b))
            {
                callback.handleIncomingMidiMessage(nullptr, juce::MidiMessage(b, timeSeconds));
                ++data;
                --size;
                continue;
            }
            m_SysexSize = 0; // interrupted: dropped, the status byte starts the next message
            return;
        }
        frame[m_SysexSize++] = b;
        ++data;
        --size;
    }

    // At least one byte is stored by this point. A complete message carries the time of its F0,
    // while a piece that ran out before F7 reports everything collected so far.
    if (frame[m_SysexSize - 1] == 0xF7)
    {
        const int complete = m_SysexSize;
        m_SysexSize = 0;
        callback.handleIncomingMidiMessage(nullptr, juce::MidiMessage(frame, complete, m_SysexTime));
    }
    else
    {
        callback.handlePartialSysexMessage(nullptr, frame, m_SysexSize, m_SysexTime);
    }
}
