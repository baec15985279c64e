#include "device/MidiCntrState.h"

#include "device/UpdateCode.h"

namespace
{
// Walks a listener list from the last registered to the first. The caller holds the lock that
// guards the list; an entry removed by a listener during the walk is skipped, not read.
template <typename Listener, typename Call>
void callLastFirst(juce::Array<Listener*>& list, Call&& call)
{
    for (int i = list.size(); --i >= 0;)
    {
        i = juce::jmin(i, list.size() - 1);
        if (i < 0)
            break;
        if (auto* listener = list.getUnchecked(i))
            call(*listener);
    }
}

template <typename Listener>
void addOnce(const juce::CriticalSection& lock, juce::Array<Listener*>& list, Listener* listener)
{
    if (listener == nullptr)
        return;
    const juce::ScopedLock sl(lock);
    list.addIfNotAlreadyThere(listener);
}

template <typename Listener>
void removeAll(const juce::CriticalSection& lock, juce::Array<Listener*>& list, Listener* listener)
{
    const juce::ScopedLock sl(lock);
    list.removeAllInstancesOf(listener);
}
} // namespace

bool MidiCntrState::postFromAudioThread(juce::uint32 code)
{
    const auto audio = m_AudioThread.load(std::memory_order_relaxed);
    if (audio == ThreadToken::kNone || audio != ThreadToken::Current())
        return false;
    // Another thread writing at this moment (a host that moved its audio callback to another
    // thread) would make two producers: the locked way is taken instead.
    if (m_AudioCodeWriting.exchange(true, std::memory_order_acquire))
        return false;
    // Without an editor nothing is kept; a full queue drops the code rather than wait.
    if (m_UpdateListenerCount.load() > 0)
    {
        const auto scope = m_AudioCodes.write(1);
        if (scope.blockSize1 > 0)
            m_AudioCodeStore[static_cast<size_t>(scope.startIndex1)] = code;
        else if (scope.blockSize2 > 0)
            m_AudioCodeStore[static_cast<size_t>(scope.startIndex2)] = code;
    }
    m_AudioCodeWriting.store(false, std::memory_order_release);
    return true;
}

void MidiCntrState::SetAudioThread() { m_AudioThread.store(ThreadToken::Current(), std::memory_order_relaxed); }

void MidiCntrState::moveAudioCodesLocked()
{
    const auto scope = m_AudioCodes.read(m_AudioCodes.getNumReady());
    for (int i = 0; i < scope.blockSize1; ++i)
        m_UpdateCodes.add(m_AudioCodeStore[static_cast<size_t>(scope.startIndex1 + i)]);
    for (int i = 0; i < scope.blockSize2; ++i)
        m_UpdateCodes.add(m_AudioCodeStore[static_cast<size_t>(scope.startIndex2 + i)]);
}

void MidiCntrState::DrainAudioCodes()
{
    if (m_AudioCodes.getNumReady() == 0)
        return;
    {
        const juce::ScopedLock sl(m_UpdateCodesLock);
        moveAudioCodesLocked();
    }
    notifyUpdateListeners();
}

void MidiCntrState::postCode(juce::uint32 code)
{
    // Without an update listener (no editor) nothing is queued, so the queue cannot grow; the
    // count is read first so that the audio thread takes no lock while no editor is open.
    if (m_UpdateListenerCount.load() == 0)
        return;
    bool listening = false;
    {
        const juce::ScopedLock sl(m_ListenerLock);
        listening = ! m_UpdateListeners.isEmpty();
    }
    if (! listening)
        return;

    const juce::ScopedLock sl(m_UpdateCodesLock);
    // The audio thread's codes posted before this one go first, so the screen sees every code in
    // the order it was posted, whichever thread posted it.
    moveAudioCodesLocked();
    m_UpdateCodes.add(code);
}

// Listeners only schedule work on the message thread, so walking under the lock cannot block for
// long, and a listener that leaves waits until the walk is over.
void MidiCntrState::notifyUpdateListeners()
{
    if (m_UpdateListenerCount.load() == 0)
        return;
    const juce::ScopedLock sl(m_ListenerLock);
    callLastFirst(m_UpdateListeners, [this](MidiCntrStateListener& l) { l.handle_Update(this); });
}

void MidiCntrState::notifyStateListeners()
{
    const juce::ScopedLock sl(m_ListenerLock);
    callLastFirst(m_stateListeners, [](stateListener& l) { l.update_GUI_asyn(); });
}

void MidiCntrState::Internal_UpdInt(unsigned code)
{
    if (postFromAudioThread(code))
        return;
    postCode(code);
    notifyUpdateListeners();
    if (m_PostedOnMessageThread && juce::MessageManager::existsAndIsCurrentThread())
        m_PostedOnMessageThread(code);
}

void MidiCntrState::Internal_NoteOff(int channel, int note)
{
    if (note < 0 || note > 127)
        return;
    Internal_UpdInt(UpdateCode::noteOff(channel, note));
}

void MidiCntrState::Internal_ControlChange(int channel, int controller, int value)
{
    if (controller < 0 || controller > 127)
        return;
    Internal_UpdInt(UpdateCode::controller(channel, controller, value));
}

void MidiCntrState::KeyPlayCommand(int command, int type)
{
    constexpr int digitCommand = 726;
    if (command == digitCommand)
    {
        if (type < 0 || type > 9)
            return;
        command += type;
    }
    else if (command != 623 && command != 624 && command != 625)
    {
        return;
    }

    postCode(UpdateCode::keyPlay(command));
    notifyStateListeners();
}

void MidiCntrState::addCableListener(CableListener* listener) { addOnce(m_ListenerLock, m_CableListeners, listener); }
void MidiCntrState::removeCableListener(CableListener* listener) { removeAll(m_ListenerLock, m_CableListeners, listener); }
void MidiCntrState::addStateListener(stateListener* listener) { addOnce(m_ListenerLock, m_stateListeners, listener); }
void MidiCntrState::removeStateListener(stateListener* listener) { removeAll(m_ListenerLock, m_stateListeners, listener); }

void MidiCntrState::addUpdateListener(MidiCntrStateListener* listener)
{
    addOnce(m_ListenerLock, m_UpdateListeners, listener);
    const juce::ScopedLock sl(m_ListenerLock);
    m_UpdateListenerCount.store(m_UpdateListeners.size());
}

void MidiCntrState::removeUpdateListener(MidiCntrStateListener* listener)
{
    removeAll(m_ListenerLock, m_UpdateListeners, listener);
    const juce::ScopedLock sl(m_ListenerLock);
    m_UpdateListenerCount.store(m_UpdateListeners.size());
}

juce::Array<juce::uint32> MidiCntrState::TakeUpdateCodes()
{
    const juce::ScopedLock sl(m_UpdateCodesLock);
    // The audio thread's codes first reach the queue here or in DrainAudioCodes.
    moveAudioCodesLocked();
    juce::Array<juce::uint32> codes(m_UpdateCodes);
    // clearQuick keeps the storage, so the next posts from the audio thread need not allocate.
    m_UpdateCodes.clearQuick();
    return codes;
}
