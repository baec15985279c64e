#include "plugin/PluginProcessor.h"

#include "device/MIDI_PORTS_Control.h"
#include "device/UpdateCode.h"
#include "device/Edition.h"
#include "params/Numbering.h"
#include "plugin/PluginEditor.h"

#include <cmath>

namespace
{
constexpr int kClockBufferBytes = 2048;
constexpr int kBlockEventBytes = 1 << 15;
// Every host value as an NRPN message, with room to spare.
constexpr int kBlockValueBytes = 1 << 15;

// A field the host gave replaces the default.
template <typename Given, typename Field>
void takeIfGiven(const juce::Optional<Given>& given, Field& field)
{
    if (given)
        field = *given;
}

// Sample-rate index of the latency settings: 48, 88.2, 96, 176.4 and 192 kHz; anything else 0.
int RateIndexOf(int sampleRate)
{
    switch (sampleRate)
    {
        case 48000: return 1;
        case 88200: return 2;
        case 96000: return 3;
        case 176400: return 4;
        case 192000: return 5;
        default: return 0;
    }
}

int TruncatedRate(double sampleRate)
{
    return (std::isfinite(sampleRate) && sampleRate > 0.0 && sampleRate < 1.0e9) ? static_cast<int>(sampleRate) : 0;
}

// Sample positions of a block need a rate to be timed by; before the host has given one, JUCE's
// usual default stands in.
double TimingRate(double sampleRate) { return sampleRate > 0.0 ? sampleRate : 44100.0; }
} // namespace

juce::uint32 TervixAudioProcessor::CurrentBlock(bool serialised) const
{
    const bool processing = m_ProcessingThread.load(std::memory_order_relaxed) == ThreadToken::Current();
    return (! serialised || processing) ? m_Block.load(std::memory_order_relaxed) : HostChangeQueue::kNoBlock;
}

TervixAudioProcessor::TervixAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      m_Lv2(wrapperType == wrapperType_LV2),
      m_State(false),
      m_HostView([this] {
          m_HostCalls.MarkMessageThread();
          m_State.DrainAudioCodes();
          ApplyHostChanges();
          SyncHostView();
          m_HostSound.Beat(m_State);
      }),
      m_LoopTurns(HostLoopTurns::Make([this] { HostLoopTurn(); }))
{
    // The thread the host makes the plug-in on is its user-interface thread.
    m_HostCalls.MarkHostThread();
    for (auto& value : m_HostValues)
        value.store(0);
    m_HostValues[Numbering::kVolumeIndex].store(100);
    for (auto& flag : m_GestureOpen)
        flag.store(0);
    // What a VST3 host holds before it is told anything: every parameter's default, 0.
    for (auto& told : m_HostTold)
        told.store(0);
    m_CacheLeft.fill(-1.0);
    for (auto& held : m_HostHolds)
        held.store(0.0f);
    if (m_Lv2)
        m_UniqueNames = UniqueParameterNames();

    {
        // The device state already runs: its messages on the message thread must not meet the
        // listeners being added.
        const HostCallLock lock(m_HostCalls);
        m_State.addCableListener(this);
        m_State.addChangeListener(this);
        m_State.m_PostedOnMessageThread = [this](juce::uint32 code) { SyncHostViewFor(code); };
        // A pick in the window comes after the host's changes handed over before it.
        m_State.m_BeforeOwnChange = [this] { ApplyHostChangesIfSerialised(); };
    }

    m_ClockBuffer.ensureSize(kClockBufferBytes);
    m_BlockEvents.ensureSize(kBlockEventBytes);
    m_BlockValueEvents.ensureSize(kBlockValueBytes);
    m_BlockOut.ensureSize(kBlockEventBytes + kBlockValueBytes);
    m_GestureEnds.ensureStorageAllocated(kNumHostParameters);

    m_PlayPos.resetToDefault();
    setLatencySamples(0);

    // Last: from here on the instrument's messages may reach this object.
    m_State.StartMidiInput();
    // The first pass tells a freshly added plug-in's host the program it holds.
    m_HostView.Start(kHostViewPeriodMs);
}

TervixAudioProcessor::~TervixAudioProcessor()
{
    // Nothing may reach this object while its members go: the device state stops calling it, the
    // MIDI input stops (waiting for a message in progress, which may still call this object), its
    // change messages stop, and the timed output stops handing MIDI to the ports.
    m_HostView.Stop();
    m_LoopTurns->Detach();
    m_LoopTurns->release();
    m_State.removeCableListener(this);
    if (auto* ports = m_State.m_Ports.get())
        ports->closeDevice(true, ports->m_InIndex.load());
    // Only once the MIDI input, which posts codes too, has stopped.
    m_State.m_PostedOnMessageThread = nullptr;
    m_State.m_BeforeOwnChange = nullptr;
    m_State.removeChangeListener(this);
    stopTimer();

    for (int index = 0; index < kNumHostParameters; ++index)
        EndGesture(index);
}

const juce::String TervixAudioProcessor::getName() const { return "Prophet 12 Tervix"; }

void TervixAudioProcessor::UseSampleRate(int rate)
{
    m_State.m_SampleRate = rate;
    m_State.m_RateIndex = RateIndexOf(rate);
}

void TervixAudioProcessor::ResetClockAndNotes()
{
    if (! tervixIsControlEdition())
    {
        const juce::ScopedLock sl(m_ClockLock);
        m_Clock.m_SendTicks = m_State.m_ClockSend.load();
    }
    const juce::ScopedLock sl(m_State.m_ListenerLock);
    m_State.m_HostMidi.clear();
}

void TervixAudioProcessor::prepareToPlay(double sampleRate, int)
{
    HostConnectEnded();
    UseSampleRate(TruncatedRate(sampleRate));
    setLatencySamples(0);
    ResetClockAndNotes();
}

void TervixAudioProcessor::releaseResources()
{
    HostConnectEnded();
    EndProcessing();
    ResetClockAndNotes();
}

void TervixAudioProcessor::reset() { EndProcessing(); }

void TervixAudioProcessor::EndProcessing() { m_ProcessingThread.store(ThreadToken::kNone, std::memory_order_relaxed); }

void TervixAudioProcessor::processBlock(juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    // Update codes posted from here on, and by host automation on this thread, take no lock.
    m_State.SetAudioThread();
    m_ProcessingThread.store(ThreadToken::Current(), std::memory_order_relaxed);
    m_AudioBusyMs.store(juce::Time::getMillisecondCounter(), std::memory_order_relaxed);
    m_Processed.store(true, std::memory_order_relaxed);
    if (m_HostConnecting.load(std::memory_order_relaxed))
        HostConnectEnded();
    const int numSamples = audio.getNumSamples();
    const auto block = m_Block.load(std::memory_order_relaxed);
    m_BlockEvents.clear();
    m_BlockValueEvents.clear();
    m_BlockOut.clear();
    m_LastProgramAt = -1;
    if (tervixIsControlEdition())
        midi.clear();
    else
        ProcessInstrument(numSamples, midi);
    AddStagedValues(block);
    // One stream, in the order of the block: values set before it at its start, or after its
    // last program change; the whole stream after the output delay.
    if (m_LastProgramAt < 0)
        m_BlockOut.addEvents(m_BlockValueEvents, 0, -1, 0);
    m_BlockOut.addEvents(m_BlockEvents, 0, -1, 0);
    if (m_LastProgramAt >= 0)
        m_BlockOut.addEvents(m_BlockValueEvents, 0, -1, m_LastProgramAt);
    auto* ports = m_State.m_Ports.get();
    if (! m_BlockOut.isEmpty() && ports != nullptr && ports->m_OutOpen.load())
    {
        const int delay = tervixIsControlEdition() ? 0 : m_State.get_OutputDelay();
        ports->PushHostEvents(m_BlockOut, juce::Time::getMillisecondCounterHiRes() + delay,
                              TimingRate(TruncatedRate(getSampleRate())));
    }

    TakeInstrumentNotes(midi, numSamples);

    // What the host moved, for a host that takes it so (HostController::TellOutput).
    m_HostOutput.TakeEach([this](int index, float value) { m_HostController.TellOutput(*this, index, value); });

    // Input channels pass through; only output channels beyond the inputs are cleared.
    const int outputs = juce::jmin(getTotalNumOutputChannels(), audio.getNumChannels());
    for (int ch = getTotalNumInputChannels(); ch < outputs; ++ch)
        audio.clear(ch, 0, numSamples);

    if (! tervixIsControlEdition())
        CapturePosition();

    // The host's values from here on belong to the next block.
    auto next = m_Block.load(std::memory_order_relaxed) + 1;
    m_Block.store(next == HostChangeQueue::kNoBlock ? 1 : next, std::memory_order_relaxed);
}

void TervixAudioProcessor::ProcessInstrument(int numSamples, juce::MidiBuffer& midi)
{
    const int rate = TruncatedRate(getSampleRate());
    if (rate != static_cast<int>(m_State.m_SampleRate.load()))
        UseSampleRate(rate);

    const bool outputOpen = m_State.m_Ports != nullptr && m_State.m_Ports->m_OutOpen.load();
    if (outputOpen)
        RunClock(numSamples, rate);

    const bool thru = outputOpen && m_State.m_ThruToDevice.load();
    for (const auto event : midi)
    {
        if (event.numBytes <= 0)
            continue;
        const juce::uint8 status = event.data[0];
        const int kind = status & 0xF0;
        const bool held = kind == 0xC0
                          || (kind == 0xB0 && event.numBytes >= 2 && Numbering::isAddressingController(event.data[1]));
        const int position = juce::jmax(0, event.samplePosition);
        if (thru && ! held)
            m_BlockEvents.addEvent(event.data, event.numBytes, position);

        HostEvent(event.data, event.numBytes, position);
    }
    midi.clear();
}

void TervixAudioProcessor::RunClock(int numSamples, double sampleRate)
{
    const juce::ScopedLock sl(m_ClockLock);
    m_Clock.Process(m_PlayPos, sampleRate, numSamples, m_ClockBuffer);
    if (m_ClockBuffer.isEmpty())
        return;
    // Built even while the clock is switched off, so the holder keeps following the transport.
    if (m_State.m_ClockSend.load())
        m_BlockEvents.addEvents(m_ClockBuffer, 0, -1, 0);
    m_ClockBuffer.clear();
}

void TervixAudioProcessor::HostEvent(const juce::uint8* data, int size, int position)
{
    if (size < 2)
        return;
    const int kind = data[0] & 0xF0;
    const int channel = (data[0] & 0x0F) + 1;
    const int first = data[1];
    const int second = size >= 3 ? data[2] : 0;

    switch (kind)
    {
        case 0x90:
            if (size < 3)
                break;
            if (second > 0)
            {
                if (first <= 127)
                    m_State.Internal_UpdInt(UpdateCode::noteOn(channel, first, second));
            }
            else
            {
                m_State.Internal_NoteOff(channel, first);
            }
            break;
        case 0x80:
            m_State.Internal_NoteOff(channel, first);
            break;
        case 0xC0:
            if (first != m_State.m_Program.load())
            {
                const int number = Numbering::programNumber(m_State.m_Bank.load(), first);
                m_State.m_Program = first;
                HostProgramSelect(number, position);
            }
            break;
        case 0xB0:
            if (size < 3 || first == 0)
                break;
            if (first == Numbering::kCcBankSelect)
            {
                if (second != m_State.m_Bank.load())
                {
                    const int number = Numbering::programNumber(second, m_State.m_Program.load());
                    m_State.m_Bank = second;
                    HostProgramSelect(number, position);
                }
            }
            else
            {
                m_State.Internal_ControlChange(channel, first, second);
            }
            break;
        case 0xE0:
            if (size >= 3)
                m_State.Internal_UpdInt(UpdateCode::pitchBend(channel, first + 128 * second));
            break;
        default:
            break;
    }
}

void TervixAudioProcessor::HostProgramSelect(int programNumber, int position)
{
    // The message thread loads the program into the edit buffer; HostEvent has already set the
    // bank and program it names.
    const int bank = m_State.m_Bank.load();
    const int program = m_State.m_Program.load();
    // Sent only when a program is loaded, as PROGRAM_MESSAGE itself would.
    if (programNumber < 0 || programNumber > Numbering::kLastProgramNumber || bank < 0
        || bank >= m_State.m_Banks.size() || program < 0 || program >= Numbering::kSlots)
        return;
    // A value the host hands back after this is no longer what it held before.
    HostMovesValues();
    AddHostValueEvents(m_BlockEvents, Numbering::kProgramNumberIndex, programNumber, position);
    m_LastProgramAt = position;
    m_HostChanges.PushProgram(programNumber, CurrentBlock(false));
}

void TervixAudioProcessor::ApplyHostChanges()
{
    // A host call made while a change is applied leaves the rest to the loop below, in order.
    if (m_ApplyingHostChanges)
        return;
    const juce::ScopedValueSetter<bool> applying(m_ApplyingHostChanges, true);
    // What the host moved is shown once by the caller (a host call or the beat), not value by
    // value as each lands.
    const juce::ScopedValueSetter<int> moving(m_HostMoving, m_HostMoving + 1);
    // What the instrument sent comes before; the host reads both.
    m_State.ApplyReceived();
    // What was queued when the turn began: a host automating faster than its changes are applied
    // would otherwise keep the message thread here for good.
    const auto end = m_HostChanges.End();
    HostChangeQueue::Change change;
    while (m_HostChanges.Pop(change, end))
    {
        // The host moved these: shown to it, not reported.
        m_HostMoved.store(true);
        if (! change.program)
        {
            // A host that sets values through the audio thread alone (Ardour) holds them without
            // its controller: the controller takes them too when next shown, so that a re-read
            // keeps them.
            // One held back (the host's view passed back) is sent only if it changes anything.
            TakeHostValue(change.index, change.value, change.block, ! change.held,
                          change.held || ClaimStaged(change.index, change.value, change.block));
            m_CacheBehind.set(static_cast<size_t>(change.index));
            continue;
        }
        // A "Program No." no block has sent yet is sent here, with the values kept over it.
        const bool send = ClaimStaged(Numbering::kProgramNumberIndex, change.value, change.block);
        // Only the program the audio thread selected last is loaded; those before it are passed.
        // Loading selects nothing: a selection made since this check is the next change's.
        if (change.value == Numbering::programNumber(m_State.m_Bank.load(), m_State.m_Program.load()))
            LoadKeepingBlockValues(change.block, [&] {
                HostMovesValues();
                const int bank = Numbering::bankOf(change.value), slot = Numbering::slotOf(change.value);
                if (m_State.LoadProgram(bank, slot) && send)
                    m_State.Send_ProgramSelect(bank, slot);
            }, send);
    }
    SendStagedValues();
}

void TervixAudioProcessor::ApplyHostChangesIfSerialised()
{
    const HostCallLock lock(m_HostCalls);
    if (lock.Serialised())
        ApplyHostChanges();
}

void TervixAudioProcessor::TakeInstrumentNotes(juce::MidiBuffer& midi, int numSamples)
{
    // The MIDI input thread appends under this lock; rather than wait for it, the notes are
    // collected by the next block.
    const juce::ScopedTryLock sl(m_State.m_ListenerLock);
    if (! sl.isLocked())
        return;
    auto& notes = m_State.m_HostMidi;
    if (notes.isEmpty())
        return;

    const double first = notes.getFirstEventTime();
    const double last = notes.getLastEventTime();
    const double scale = numSamples / (last - first + 1.0);
    for (const auto note : notes)
    {
        const double spread = std::nearbyint((note.samplePosition - first) * scale);
        const int position = numSamples > 0 ? static_cast<int>(juce::jlimit(0.0, numSamples - 1.0, spread)) : 0;
        midi.addEvent(note.data, note.numBytes, position);
    }
    notes.clear();
}

void TervixAudioProcessor::CapturePosition()
{
    // The conversion JUCE itself makes, with its defaults (120 bpm, 4/4) for what is missing.
    m_PlayPos.resetToDefault();
    auto* head = getPlayHead();
    if (head == nullptr)
        return;
    const auto position = head->getPosition();
    if (! position.hasValue())
        return;

    if (const auto sig = position->getTimeSignature())
    {
        m_PlayPos.timeSigNumerator = sig->numerator;
        m_PlayPos.timeSigDenominator = sig->denominator;
    }
    if (const auto loop = position->getLoopPoints())
    {
        m_PlayPos.ppqLoopStart = loop->ppqStart;
        m_PlayPos.ppqLoopEnd = loop->ppqEnd;
    }
    takeIfGiven(position->getFrameRate(), m_PlayPos.frameRate);
    takeIfGiven(position->getTimeInSeconds(), m_PlayPos.timeInSeconds);
    takeIfGiven(position->getPpqPositionOfLastBarStart(), m_PlayPos.ppqPositionOfLastBarStart);
    takeIfGiven(position->getPpqPosition(), m_PlayPos.ppqPosition);
    takeIfGiven(position->getEditOriginTime(), m_PlayPos.editOriginTime);
    takeIfGiven(position->getBpm(), m_PlayPos.bpm);
    takeIfGiven(position->getTimeInSamples(), m_PlayPos.timeInSamples);
    m_PlayPos.isPlaying = position->getIsPlaying();
    m_PlayPos.isRecording = position->getIsRecording();
    m_PlayPos.isLooping = position->getIsLooping();
}

double TervixAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TervixAudioProcessor::acceptsMidi() const { return true; }
bool TervixAudioProcessor::producesMidi() const { return true; }

juce::AudioProcessorEditor* TervixAudioProcessor::createEditor() { return new TervixAudioProcessorEditor(*this); }
bool TervixAudioProcessor::hasEditor() const { return true; }

const juce::String TervixAudioProcessor::getInputChannelName(int index) const { return juce::String(index + 1); }
const juce::String TervixAudioProcessor::getOutputChannelName(int index) const { return juce::String(index + 1); }
bool TervixAudioProcessor::isInputChannelStereoPair(int) const { return true; }
bool TervixAudioProcessor::isOutputChannelStereoPair(int) const { return true; }
bool TervixAudioProcessor::silenceInProducesSilenceOut() const { return false; }
