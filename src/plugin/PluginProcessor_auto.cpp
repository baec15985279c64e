#include "plugin/PluginProcessor.h"

#include "device/UpdateCode.h"
#include "params/Numbering.h"

// Gestures are reported through the index-based parameter interface.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

using namespace Numbering;

void TervixAudioProcessor::BeginGesture(int hostIndex)
{
    // Elsewhere the change itself waits for the host-view pass, without a gesture.
    if (ReportsHeld() || ! HostTakesReportsHere())
        return;
    if (m_GestureOpen[static_cast<size_t>(hostIndex)].exchange(1) == 0)
        beginParameterChangeGesture(hostIndex);
}

void TervixAudioProcessor::EndGesture(int hostIndex)
{
    // Begun where the host takes reports, ended there: left open, the gesture is ended by the
    // next pass there.
    if (! HostTakesReportsHere())
    {
        if (m_GestureOpen[static_cast<size_t>(hostIndex)].load() != 0)
            m_GestureEndDue.store(true);
        return;
    }
    if (m_GestureOpen[static_cast<size_t>(hostIndex)].exchange(0) != 0)
        endParameterChangeGesture(hostIndex);
}

void TervixAudioProcessor::EditorClosing()
{
    changeListenerCallback(nullptr);
    SyncHostView();
    for (const auto hostIndex : m_GestureEnds)
        m_GestureDue[hostIndex] = 0;
    m_GestureEnds.clearQuick();
    stopTimer();
    for (int index = 0; index < kNumHostParameters; ++index)
        EndGesture(index);
}

void TervixAudioProcessor::ScheduleGestureEnd(int hostIndex)
{
    // Each gesture ends kGestureEndMs after its own last change: a parameter the instrument keeps
    // moving does not hold the others' gestures open.
    if (m_GestureOpen[static_cast<size_t>(hostIndex)].load() != 0)
    {
        auto& due = m_GestureDue[static_cast<size_t>(hostIndex)];
        if (due == 0)
            m_GestureEnds.add(static_cast<juce::uint16>(hostIndex));
        due = juce::jmax<juce::uint32>(1, juce::Time::getMillisecondCounter() + kGestureEndMs);
    }
    if (! m_GestureEnds.isEmpty() && ! isTimerRunning())
        startTimer(kGestureEndMs);
}

void TervixAudioProcessor::CHANGE_PARAMETER(int id, int value, bool endGesture, bool sendToDevice, bool notifyUI)
{
    if (id < 0 || id > kLastId)
        return;
    // The host's changes handed over before this one land before it, in the plug-in as on the
    // instrument, which hears them first.
    ApplyHostChangesIfSerialised();
    if (isProgramByte(id))
        m_State.Program_Param_Set(id, value);

    const int hostIndex = m_State.m_IdToHost[id];
    const bool hosted = hostIndex >= 0 && hostIndex < kNumHostParameters;
    if (hosted)
    {
        BeginGesture(hostIndex);
        // A program byte is told as stored (its low eight bits), so the host hears what it
        // reads back with getParameter.
        const float maximum = MaxOf(id);
        const int told = isProgramByte(id) ? ValueOf(id) : value;
        NotifyHost(hostIndex, maximum != 0.0f ? static_cast<float>(told) / maximum : 0.0f);
    }

    if (sendToDevice)
    {
        if (isProgramByte(id))
            m_State.Send_PARAM(id, value, 0, 0.0);
        else if (id == kProgramNumberId)
            m_State.Select_Program(value);
        else if (isSlider(id))
            m_State.Send_Slider(id, value);
        else
            m_State.Set_Latch(id, value);
    }

    if (hosted)
    {
        if (endGesture)
            EndGesture(hostIndex);
        else
            ScheduleGestureEnd(hostIndex);
    }

    if (notifyUI)
        m_State.Internal_UpdInt(UpdateCode::parameter(id, value));
}

void TervixAudioProcessor::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounter();
    int next = kGestureEndMs;
    for (int i = m_GestureEnds.size(); --i >= 0;)
    {
        const auto hostIndex = m_GestureEnds.getUnchecked(i);
        auto& due = m_GestureDue[hostIndex];
        // Signed difference: the counter may wrap.
        const auto left = static_cast<int>(due - now);
        if (left > 0)
        {
            next = juce::jmin(next, left);
            continue;
        }
        due = 0;
        m_GestureEnds.remove(i);
        EndGesture(hostIndex);
    }
    if (m_GestureEnds.isEmpty())
        stopTimer();
    else
        startTimer(juce::jmax(1, next));
}

void TervixAudioProcessor::changeListenerCallback(juce::ChangeBroadcaster*)
{
    const auto entries = m_State.TakeHostParamEntries();

    for (const auto entry : entries)
    {
        const int index = MidiCntrState::HostEntryIndex(entry);
        const int value = MidiCntrState::HostEntryValue(entry);
        if (! MidiCntrState::IsHostParameterEntry(entry))
        {
            TakeParameterFromDevice(index, value);
            continue;
        }
        if (index < kFirstControllerIndex || index >= kNumHostParameters)
            continue;

        // Reported to the host only: the stored value makes the pass through setParameter a no-op.
        m_HostValues[static_cast<size_t>(index)].store(value);
        BeginGesture(index);
        NotifyHost(index, static_cast<float>(value) / HostValueMax(index));
        ScheduleGestureEnd(index);
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
