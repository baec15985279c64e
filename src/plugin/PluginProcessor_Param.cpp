#include "plugin/PluginProcessor.h"

#include "device/MIDI_PORTS_Control.h"
#include "device/UpdateCode.h"
#include "params/Numbering.h"

#include <cmath>
#include <set>
#include <utility>

// The index-based parameter interface is the one this plug-in offers the host.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

namespace
{
using namespace Numbering;

float Clamped01(float value) { return std::isfinite(value) ? juce::jlimit(0.0f, 1.0f, value) : 0.0f; }

// What getParameter gives where it cannot read the plug-in's value: no host sets it.
constexpr float kNoValue = -1.0f;

// The host index the processor is reporting on this thread: JUCE passes the report through
// setParameter, which must leave it alone. Only that processor's: a host may set another
// instance's parameter meanwhile.
struct Echo
{
    const void* processor = nullptr;
    int index = -1;
    float value = 0.0f;
};
thread_local Echo echo;

} // namespace

float TervixAudioProcessor::HostValueMax(int index) { return index == kPitchBendIndex ? 16383.0f : 127.0f; }

float TervixAudioProcessor::MaxOf(int id) const { return static_cast<float>(m_State.m_ParMax[id]); }

int TervixAudioProcessor::ValueOf(int id) const
{
    if (id >= 0 && id < kProgramNumberId)
        return m_State.m_PresetBank != nullptr ? static_cast<int>(m_State.m_PresetBank->m_Patch[id]) : 0;
    switch (id)
    {
        case kProgramNumberId: return programNumber(m_State.m_Bank.load(), m_State.m_Program.load());
        case kSlider1Id: return m_State.m_Slider1.load();
        case kSlider2Id: return m_State.m_Slider2.load();
        case kSliderPressId: return m_State.m_SliderPress.load();
        case kLatch1Id: return m_State.m_Latch1.load();
        case kLatch2Id: return m_State.m_Latch2.load();
        default: return 0;
    }
}

int TervixAudioProcessor::getNumParameters() { return kNumHostParameters; }

const juce::String TervixAudioProcessor::getParameterName(int index)
{
    if (m_Lv2)
        return m_UniqueNames[index];
    return ParameterName(index);
}

juce::String TervixAudioProcessor::getParameterID(int index)
{
    return m_Lv2 ? "p" + juce::String(index) : juce::String(index);
}

juce::StringArray TervixAudioProcessor::UniqueParameterNames()
{
    juce::StringArray names;
    std::set<juce::String> taken;
    for (int index = 0; index < kNumHostParameters; ++index)
        taken.insert(ParameterName(index));
    std::set<juce::String> met;
    for (int index = 0; index < kNumHostParameters; ++index)
    {
        auto name = ParameterName(index);
        if (! met.insert(name).second)
        {
            int n = 2;
            while (taken.count(name + " " + juce::String(n)) != 0)
                ++n;
            name << " " << n;
            taken.insert(name);
        }
        names.add(name);
    }
    return names;
}

juce::String TervixAudioProcessor::ParameterName(int index) const
{
    if (index >= 0 && index < kFirstControllerIndex)
    {
        const int id = m_State.m_HostToId[index];
        if (id < 512)
            return "A " + m_State.m_ParName[id];
        if (id < kProgramNumberId)
            return "B " + m_State.m_ParName[id - 512];
        return m_State.m_ParName[id - 512];
    }
    if (index == kModWheelIndex)
        return "MOD WHEEL";
    if (index == kVolumeIndex)
        return "VOLUME";
    if (index >= kFirstControllerIndex && index < kFirstAftertouchIndex)
        return "CC# " + juce::String(index - kFirstControllerIndex);
    if (index >= kFirstAftertouchIndex && index < kPitchBendIndex)
        return "AT# " + juce::String(index - kFirstAftertouchIndex);
    if (index == kPitchBendIndex)
        return "PITCHBEND";
    if (index == kChannelPressureIndex)
        return "CHANNELPRESS";
    return {};
}

const juce::String TervixAudioProcessor::getParameterText(int index)
{
    if (index >= 0 && index < kFirstControllerIndex)
    {
        const int id = m_State.m_HostToId[index];
        // Off the message thread without its lock: the text of the value the host holds.
        const HostCallLock lock(m_HostCalls);
        if (lock.Serialised())
            ApplyHostChanges();
        const int value = lock.Serialised() ? ValueOf(id) : HostViewValue(index);
        // A byte of a parameter with a negative minimum reads as signed: 255 is "-1".
        if (id < kProgramNumberId)
            return ParDes::SndParDes(m_State.m_ParType[id], ParDes::ByteValue(value, m_State.m_ParMin[id]));
        if (id == kProgramNumberId)
            return (lock.Serialised() && value >= 0 && value <= m_State.m_ParMax[id]) ? m_State.get_BankProgram_name(value)
                                                                                      : juce::String();
        if (isLatch(id))
            return value != 0 ? "ON" : "OFF";
        return juce::String(value);
    }
    if (index >= kFirstControllerIndex && index < kNumHostParameters)
        return juce::String(m_HostValues[static_cast<size_t>(index)].load());
    return "0";
}

float TervixAudioProcessor::getParameter(int index)
{
    if (index >= 0 && index < kFirstControllerIndex)
    {
        const int id = m_State.m_HostToId[index];
        const float maximum = MaxOf(id);
        if (maximum <= 0.0f)
            return 0.0f;
        // Elsewhere (the audio thread, which compares the host's next value with this before it
        // sets it) the plug-in's value cannot be read, and values the host set may still be on
        // their way: no value is claimed, so that every value the host sets reaches setParameter.
        // JUCE's LV2 wrapper reads there the value it sends the host: what the host holds.
        if (m_Lv2 && ! m_HostCalls.OnHostThread() && ! m_HostCalls.OnMessageThread())
            return m_HostHolds[static_cast<size_t>(index)].load();
        const HostCallLock lock(m_HostCalls);
        if (! lock.Serialised())
            return kNoValue;
        ApplyHostChanges();
        return Clamped01(static_cast<float>(ValueOf(id)) / maximum);
    }
    if (index >= kFirstControllerIndex && index < kNumHostParameters)
        return Clamped01(static_cast<float>(m_HostValues[static_cast<size_t>(index)].load()) / HostValueMax(index));
    return 0.0f;
}

void TervixAudioProcessor::setParameter(int index, float newValue)
{
    if (index < 0 || index >= kNumHostParameters)
        return;
    if (index < kHostViewParameters)
        m_HostHolds[static_cast<size_t>(index)].store(Clamped01(newValue));
    // The processor's own report coming back through setParameterNotifyingHost is no automation:
    // the performance values (1024-1029) are not stored before the report, and taking it back
    // would store them early and send them to the instrument a second time.
    // The host now holds the reported value: remember it as told, so it is neither reported again
    // nor, when the host sends it back later, taken for a new value.
    if (echo.processor == this && echo.index == index)
    {
        const float reported = Clamped01(echo.value);
        if (index < kFirstControllerIndex)
        {
            m_HostTold[static_cast<size_t>(index)].store(juce::roundToInt(reported * MaxOf(m_State.m_HostToId[index])));
            MarkTold(index);
        }
        else
            m_HostValues[static_cast<size_t>(index)].store(juce::roundToInt(reported * HostValueMax(index)));
        return;
    }
    // A host's value outside 0..1 is taken at the nearest end.
    const float x = Clamped01(newValue);

    if (index < kFirstControllerIndex)
    {
        const int v = juce::roundToInt(x * MaxOf(m_State.m_HostToId[index]));
        // Whatever the host was last told: a value the host sets is applied. The edit buffer is
        // the message thread's: from a thread that may not wait (the audio thread) the value is
        // handed over to it. A serialised call first applies what was handed over before it, so
        // the host's values land in the order it set them.
        const HostCallLock lock(m_HostCalls);
        const auto block = CurrentBlock(lock.Serialised());
        if (! m_HostController.TakesRestarts())
        {
            auto& set = m_ControllerSet[static_cast<size_t>(index)];
            if (block == HostChangeQueue::kNoBlock)
                set.store(ControllerSet(v, m_Block.load(std::memory_order_relaxed)));
            else if (set.exchange(0) == ControllerSet(v, block))
                return;
        }
        if (! lock.Serialised())
        {
            // Decided here, where the block's events are made, from what the host was told (the
            // edit buffer is the message thread's): what the host holds with nothing of its own
            // moved since, passed back, is not sent; the message thread applies it only if it
            // changes anything, and sends it then. Anything else goes with the block.
            const bool passedBack = HostPassesBackItsView(index, v);
            // The host handing back a report of the plug-in's own with a block, however late, is
            // no move of its own: an older one would set the value back behind a newer one
            // reported since. (On its own thread the host sets values; it does not hand them back.)
            if (! passedBack && m_OwnReports.TakeEcho(index, v, m_HostMoves.load()))
                return;
            m_ControllerEchoes.BlockDelivered(index, v);
            if (m_State.m_HostToId[index] == Numbering::kProgramNumberId)
            {
                if (! passedBack)
                    HostProgramNumber(v, block);
                return;
            }
            Stage(index, v, block, passedBack);
            m_HostChanges.PushParameter(index, v, block, passedBack);
            return;
        }
        if (block == HostChangeQueue::kNoBlock && ControllerEchoesItsBlock(index, v))
            return;
        // Sent as it is applied; in its block's events again only when the block selects a
        // program (kept over it).
        if (block != HostChangeQueue::kNoBlock)
        {
            m_ControllerEchoes.BlockDelivered(index, v);
            Stage(index, v, block, true);
        }
        // Only "Program No." moves more than the value the host set: one value is not worth a
        // re-read, and a host setting many in a row would re-read for each. What the audio thread
        // handed over meanwhile is left to the beat.
        const bool movesOthers = m_State.m_HostToId[index] == Numbering::kProgramNumberId;
        HostMoves(
            [&] {
                ApplyHostChanges();
                TakeHostValue(index, v, block);
            },
            movesOthers);
        return;
    }

    const int v = juce::roundToInt(x * HostValueMax(index));
    auto& stored = m_HostValues[static_cast<size_t>(index)];
    if (v == stored.load())
        return;
    stored.store(v);

    // From the host's own threads at once; from an audio thread with its block, unless the host
    // processes no blocks.
    if (m_HostCalls.OnHostThread() || m_HostCalls.OnMessageThread()
        || m_ProcessingThread.load(std::memory_order_relaxed) == ThreadToken::kNone)
        SendHostValueNow(index, v);
    else
        Stage(index, v, CurrentBlock(false), false);

    const int channel = m_State.m_Channel.load();
    if (index == kModWheelIndex)
        m_State.Internal_ControlChange(channel, 1, v);
    else if (index == kPitchBendIndex)
        m_State.Internal_UpdInt(UpdateCode::pitchBend(channel, v));
}

bool TervixAudioProcessor::ControllerEchoesItsBlock(int index, int v)
{
    if (m_Lv2 || ! m_HostController.TakesRestarts() || ! m_ControllerEchoes.ControllerEchoesBlock(index, v))
        return false;
    ApplyHostChanges();
    if (v == ValueOf(m_State.m_HostToId[index]))
        return false;
    // The controller's cache now holds the old value, which no block brings: the next pass on
    // the host's thread puts back what the plug-in holds.
    m_CacheLeft[static_cast<size_t>(index)] = m_HostController.Cached(index);
    m_HostMoved.store(true);
    return true;
}

bool TervixAudioProcessor::ApplyHostValue(int index, int v, bool handedOver, bool send)
{
    const int id = m_State.m_HostToId[index];
    auto& told = m_HostTold[static_cast<size_t>(index)];
    if (v != ValueOf(id))
    {
        // What the host holds, passed back while nothing of its own moved the values since it
        // was told: its view, not a new value.
        if (! handedOver && HostPassesBackItsView(index, v))
            return false;
        if (id == kProgramNumberId)
            HostMovesValues();
        told.store(v | kToldPending);
        m_State.HOST_PARAMETER_CHANGE(id, v, send);
    }
    told.store(v);
    MarkTold(index);
    return true;
}

void TervixAudioProcessor::TakeHostValue(int index, int v, juce::uint32 block, bool handedOver, bool send)
{
    if (block != HostChangeQueue::kNoBlock && block != m_RecordedBlock)
    {
        m_RecordedBlock = block;
        m_BlockSet.reset();
    }
    if (m_State.m_HostToId[index] == kProgramNumberId)
    {
        LoadKeepingBlockValues(block, [&] { ApplyHostValue(index, v, handedOver, send); }, send);
        return;
    }
    ApplyHostValue(index, v, handedOver, send);
    if (block == HostChangeQueue::kNoBlock)
        return;
    m_BlockSet.set(static_cast<size_t>(index));
    m_BlockValues[static_cast<size_t>(index)] = v;
    if (block == m_ProgramBlock)
        ProgramOverViewHandedBack();
}

bool TervixAudioProcessor::SoundAsBeforeProgram() const
{
    for (int index = 0; index < Numbering::kFirstPerformanceIndex; ++index)
    {
        const int id = m_State.m_HostToId[index];
        if (Numbering::isProgramByte(id) && ValueOf(id) != m_BeforeProgram[static_cast<size_t>(id)])
            return false;
    }
    return true;
}

void TervixAudioProcessor::ProgramOverViewHandedBack()
{
    if (m_ProgramBlock == HostChangeQueue::kNoBlock || ! SoundAsBeforeProgram())
        return;
    m_ProgramBlock = HostChangeQueue::kNoBlock;
    HostMovesValues();
    m_State.HOST_PARAMETER_CHANGE(kProgramNumberId, ValueOf(kProgramNumberId));
}

int TervixAudioProcessor::HostViewValue(int index) const
{
    return m_HostTold[static_cast<size_t>(index)].load() & ~kToldPending;
}

void TervixAudioProcessor::HostConnectStarts()
{
    // Held, so that a report already under way on the message thread ends first.
    const HostCallLock lock(m_HostCalls);
    m_HostConnectSinceMs.store(juce::Time::getMillisecondCounterHiRes());
    m_HostConnecting.store(true);
    // What the plug-in holds by then is no edit: the first beat after the connection shows it.
    m_HostMoved.store(true);
}

bool TervixAudioProcessor::HostConnecting()
{
    if (! m_HostConnecting.load())
        return false;
    if (juce::Time::getMillisecondCounterHiRes() - m_HostConnectSinceMs.load() < kConnectGraceMs)
        return true;
    HostConnectEnded();
    return false;
}

bool TervixAudioProcessor::HostTakesReportsHere() const
{
    if (m_Lv2)
        return m_HostCalls.OnHostThread() || juce::MessageManager::existsAndIsCurrentThread();
    // Asked on the host's thread only, which is the one that makes it the message thread.
    return m_HostCalls.OnHostThread() && juce::MessageManager::getInstance()->isThisTheMessageThread();
}

bool TervixAudioProcessor::NoticeWaits(int notice)
{
    if (! ReportsHeld() && HostTakesReportsHere())
        return false;
    m_NoticesDue.fetch_or(notice);
    return true;
}

namespace
{
// A value as the host holds it: bytes above the maximum all read 1.
float Normalised(int value, float maximum) { return maximum > 0.0f ? Clamped01(static_cast<float>(value) / maximum) : 0.0f; }
} // namespace

void TervixAudioProcessor::SyncHostView()
{
    // Left untold, the differences and notices are told once reports no longer wait.
    if (ReportsHeld())
        return;
    // What the host moved from the audio thread is shown first, so none of it is reported; off
    // the host's thread only to a host that takes no restart (ShowHostValues).
    if (m_HostMoving == 0 && m_HostMoved.load())
        ShowHostValues();
    // The rest only on the host's thread: a host may take its handler's calls there alone
    // (Qtractor crashes on a report from elsewhere), so off it everything waits for the plug-in's
    // next turn there.
    if (! HostTakesReportsHere())
        return;
    if (m_GestureEndDue.exchange(false))
        for (int index = 0; index < kNumHostParameters; ++index)
            if (m_GestureDue[static_cast<size_t>(index)] == 0)
                EndGesture(index);
    const int notices = m_NoticesDue.exchange(0);
    if ((notices & kNamesNoticeDue) != 0)
        ProgramNamesChanged();
    else if ((notices & kProgramNoticeDue) != 0)
        CurrentProgramChanged();
    // Not through setParameterNotifyingHost: nothing changes here, only the host learns.
    ForEachValueNewToHost([this](int index, float value) { sendParamChangeMessageToListeners(index, value); });
    // Controllers, aftertouch and the like moved while the host's thread could not be told.
    for (int index = kFirstControllerIndex; index < kNumHostParameters; ++index)
        if (m_ReportDue[static_cast<size_t>(index)])
        {
            m_ReportDue.reset(static_cast<size_t>(index));
            NotifyHost(index, static_cast<float>(m_HostValues[static_cast<size_t>(index)].load()) / HostValueMax(index));
        }
}

template <typename Tell>
void TervixAudioProcessor::ForEachValueNewToHost(Tell&& tell)
{
    for (int index = 0; index < kHostViewParameters; ++index)
    {
        auto& told = m_HostTold[static_cast<size_t>(index)];
        int last = told.load();
        // A host change being applied keeps its mark; it stores its own value when done.
        if ((last & kToldPending) != 0)
            continue;
        const int id = m_State.m_HostToId[index];
        const int now = ValueOf(id);
        // A host change that lands meanwhile wins: its value is what the host holds.
        if (now == last || ! told.compare_exchange_strong(last, now))
            continue;
        MarkTold(index);
        // Bytes above the maximum all read 1: a change between them is none for the host.
        const float maximum = MaxOf(id);
        const float value = Normalised(now, maximum);
        if (value == Normalised(last, maximum))
            continue;
        m_HostHolds[static_cast<size_t>(index)].store(value);
        m_OwnReports.Reported(index, juce::roundToInt(value * maximum), m_HostMoves.load());
        tell(index, value);
    }
}

void TervixAudioProcessor::SyncHostViewFor(juce::uint32 code)
{
    switch (UpdateCode::kind(code))
    {
        case UpdateCode::Parameter:
        case UpdateCode::EditBufferReplaced:
        case UpdateCode::SlidersSent:
        case UpdateCode::SliderLatch:
            if (m_HostMoving == 0)
                SyncHostView();
            break;
        default:
            break;
    }
}

bool TervixAudioProcessor::SetCachedWithinHalfAStep(int index)
{
    const float maximum = MaxOf(m_State.m_HostToId[index]);
    return maximum > 0.0f && m_HostController.SetCached(index, Normalised(HostViewValue(index), maximum), 0.5 / maximum);
}

void TervixAudioProcessor::ShowHostValues()
{
    const bool wholeView = std::exchange(m_ShowWholeView, false);
    // Left for the first beat after the connection: the wrapper's list may be half-built.
    if (HostConnecting())
        return;
    // LV2: JUCE's listener takes the values from any thread and the host reads them from the
    // block's output.
    if (m_Lv2)
    {
        m_HostMoved.store(false);
        ForEachValueNewToHost([this](int index, float value) { sendParamChangeMessageToListeners(index, value); });
        return;
    }
    // A host that takes no restart (Ardour 7) takes a re-read, as a report, for the plug-in's own
    // edit: it marks its preset and its session modified. The audio thread hands it the values
    // as output parameter changes instead, which it takes as they are; handing them over reaches
    // nothing of the host's, so any thread serialised with the message thread does it.
    if (! m_HostController.TakesRestarts())
    {
        m_HostMoved.store(false);
        ForEachValueNewToHost([this](int index, float value) { m_HostOutput.Post(index, value); });
        // Its controller takes what it set through the audio thread alone, so that a re-read of
        // its own (a preset file it loads) keeps that.
        if (m_HostCalls.OnHostThread())
        {
            for (int index = 0; index < kHostViewParameters; ++index)
                if (m_CacheBehind[static_cast<size_t>(index)])
                    SetCachedWithinHalfAStep(index);
            m_CacheBehind.reset();
        }
        return;
    }
    // The host reads and writes the controller's cache on its own thread, unlocked, and takes a
    // restart only there: from any other thread the values wait for the plug-in's next turn there.
    if (! m_HostCalls.OnHostThread())
        return;
    m_HostMoved.store(false);
    m_CacheBehind.reset();
    // The cache takes every value that differs from what the host holds, as far as this
    // processor knows, and then any it holds apart from that by more than half a step: values it
    // set through the audio thread alone, and values whose two routes to it (the audio thread and
    // its own thread) crossed. Within half a step a value the host set itself stays as it set it,
    // and its automation restarts nothing.
    // A value the host has just set on its controller, with its block still to come, stays.
    const auto onTheirWay = wholeView ? std::bitset<kHostViewParameters>() : HostValuesOnTheirWay();
    bool changed = false;
    ForEachValueNewToHost([&](int index, float value) {
        if (! onTheirWay[static_cast<size_t>(index)])
            changed = m_HostController.SetCached(index, value) || changed;
    });
    for (int index = 0; index < kHostViewParameters; ++index)
        if (! onTheirWay[static_cast<size_t>(index)])
            changed = SetCachedWithinHalfAStep(index) || changed;
    // The wrapper's program parameter, after the plug-in's own and the wrapper's bypass.
    const double program = juce::jlimit(0, kNumPrograms - 1, m_State.m_HostProgram.load()) / static_cast<double>(kNumPrograms - 1);
    if (m_HostController.CachedProgram(kProgramListId, kNumPrograms) != m_State.m_HostProgram.load())
        changed = m_HostController.SetCached(kProgramListId, program) || changed;
    if (changed)
        m_HostController.TellValuesChanged();
    NoteCacheLeft();
}

std::bitset<TervixAudioProcessor::kHostViewParameters> TervixAudioProcessor::HostValuesOnTheirWay() const
{
    // While the host plays, JUCE's controller keeps what the host sets on it for the processor to
    // take from the host's next block. Such a value is new in the cache since the last pass, and
    // is neither what the host was told nor what a block handed over. A value that stays in the
    // cache unchanged until the next pass never came with a block: that pass replaces it.
    std::bitset<kHostViewParameters> found;
    for (int index = 0; index < kHostViewParameters; ++index)
    {
        const double left = m_CacheLeft[static_cast<size_t>(index)];
        const double cached = m_HostController.Cached(index);
        const float maximum = MaxOf(m_State.m_HostToId[index]);
        if (left < 0.0 || cached < 0.0 || cached == left || maximum <= 0.0f)
            continue;
        const int value = juce::roundToInt(Clamped01(static_cast<float>(cached)) * maximum);
        const auto staged = m_Staged[static_cast<size_t>(index)].load();
        if (value != m_HostTold[static_cast<size_t>(index)].load() && (staged == 0 || static_cast<int>(staged & kStagedValue) != value))
            found.set(static_cast<size_t>(index));
    }
    return found;
}

void TervixAudioProcessor::NoteCacheLeft()
{
    for (int index = 0; index < kHostViewParameters; ++index)
        m_CacheLeft[static_cast<size_t>(index)] = m_HostController.Cached(index);
}

void TervixAudioProcessor::HostLoopTurn()
{
    // Nothing to show costs no lock; with the window shown the beat runs on this thread too.
    if (! m_HostMoved.load())
        return;
    const HostCallLock lock(m_HostCalls);
    if (lock.Serialised())
        HostMoves([&] { ApplyHostChanges(); });
}

void TervixAudioProcessor::addListener(juce::AudioProcessorListener* listener)
{
    juce::AudioProcessor::addListener(listener);
    m_HostController.ListenerAdded(listener);
}

void TervixAudioProcessor::removeListener(juce::AudioProcessorListener* listener)
{
    {
        // A refresh under way on the message thread ends first.
        const HostCallLock lock(m_HostCalls);
        m_HostController.ListenerRemoved(listener);
    }
    juce::AudioProcessor::removeListener(listener);
}

Steinberg::int32 TervixAudioProcessor::queryIAudioProcessor(const Steinberg::TUID iid, void** obj)
{
    return m_HostController.QueryProbe(iid, obj);
}

void TervixAudioProcessor::TakeHostViewAsTold()
{
    for (int index = 0; index < kHostViewParameters; ++index)
    {
        auto& told = m_HostTold[static_cast<size_t>(index)];
        int last = told.load();
        // A host change being applied keeps its mark; it stores its own value when done.
        if ((last & kToldPending) == 0 && told.compare_exchange_strong(last, ValueOf(m_State.m_HostToId[index])))
            MarkTold(index);
    }
}

void TervixAudioProcessor::NotifyHost(int hostIndex, float value)
{
    // Program bytes left untold are told by the host-view pass once reports no longer wait, on
    // the host's thread; the other values are listed for it.
    if (ReportsHeld())
        return;
    if (! HostTakesReportsHere())
    {
        if (hostIndex >= kFirstControllerIndex)
            m_ReportDue.set(static_cast<size_t>(hostIndex));
        return;
    }
    if (hostIndex < kFirstControllerIndex)
        m_OwnReports.Reported(hostIndex, juce::roundToInt(Clamped01(value) * MaxOf(m_State.m_HostToId[hostIndex])),
                              m_HostMoves.load());
    const Echo previous = echo;
    echo = { this, hostIndex, value };
    setParameterNotifyingHost(hostIndex, Clamped01(value));
    echo = previous;
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
