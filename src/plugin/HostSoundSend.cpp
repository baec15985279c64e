#include "plugin/HostSoundSend.h"

#include "device/MidiCntrState.h"

void HostSoundSend::Beat(MidiCntrState& state)
{
    if (! m_Due.load())
        return;
    // Switched off, the instrument keeps what it plays until SEND: a sound set meanwhile is not
    // sent later either.
    if (! state.m_SendHostSound.load())
    {
        m_Due.store(false);
        return;
    }
    // A transfer paces its own requests and dumps on the cable: nothing goes between them.
    if (state.m_TransferDialog.load() || ! state.IsPortOpen(false))
        return;
    if (! state.m_GlobalsReceived.load())
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        if (state.IsPortOpen(true) && now - m_AskedMs >= m_AskEveryMs.load())
        {
            m_AskedMs = now;
            state.getPOLL();
        }
        return;
    }
    const juce::ScopedTryLock setting(m_Setting);
    if (setting.isLocked() && m_Due.exchange(false))
        state.SendEditBuffer();
}
