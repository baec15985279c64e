#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

class MidiCntrState;

// The sound the host set (a state restored, a host program, a program chunk) on its way to the
// instrument as an edit-buffer dump, the one SEND sends. The host sets it on whatever thread it
// likes; the dump leaves from the processor's beat on the message thread, once the instrument is
// on-line and no bank transfer runs, with the edit buffer as it is then: sounds set between two
// beats send the last one only.
class HostSoundSend
{
public:
    // Any thread, once the sound is replaced. Wait-free.
    void Replaced() { m_Due.store(true); }
    // Held by a host call for as long as it sets the sound: a host thread that may not wait for
    // the message thread writes the edit buffer outside it, and the beat does not read it then
    // (it tries again on the next one).
    juce::CriticalSection& SettingLock() { return m_Setting; }
    bool Due() const { return m_Due.load(); }

    // Message thread, every beat. Nothing else asks the instrument whether it is there while the
    // window is closed: a sound waiting for it asks every m_AskEveryMs.
    void Beat(MidiCntrState& state);

    std::atomic<int> m_AskEveryMs { 2000 };

private:
    std::atomic<bool> m_Due { false };
    double m_AskedMs = -1.0e12;   // message thread
    juce::CriticalSection m_Setting;
};
