/*
 * Keeps the MIDI device lists in step with the system, opens one input and one selected output
 * through a backend, and queues outgoing messages on that output's port. Senders take m_SendLock
 * only to look up the selected output and queue on it. Opening, closing and refreshing outputs
 * hold m_OutputChangeLock, detach the old port or entries under m_SendLock, and destroy them after
 * m_SendLock is released. Short sends pass through the InstrumentTimeline, whose held host events
 * reach the port through queueHostEvents when it flushes; a long System Exclusive block goes out
 * directly in chunks. m_NrpnEpoch is raised whenever the instrument's NRPN registers may differ
 * from what was last sent, and runSendStep hands it to a compound send.
 */
#include "device/MIDI_PORTS_Control.h"

#include "device/SystemMidiBackend.h"
#include "device/ports/MidiPortBackend.h"
#include "params/Numbering.h"

namespace
{
bool sameDevice(const juce::MidiDeviceInfo& a, const juce::MidiDeviceInfo& b)
{
    // Name and identifier must both match: a device whose name changed under the same identifier
    // gets a new entry on refresh.
    return a.name == b.name && a.identifier == b.identifier;
}

// Entries not carried over by a refresh go, closing what they held.
void releaseFromLast(juce::ReferenceCountedArray<MidiDeviceListEntry>& entries)
{
    // Each removal drops one reference. An entry also held by the swapped-in list survives, and
    // the rest are destroyed with their ports.
    while (! entries.isEmpty())
        entries.removeLast();
}

// The backend a test has set, else the product's.
MidiPortBackend& currentBackend()
{
    // An override, when one is set, wins over the system backend.
    if (auto* backend = MidiPortBackend::getOverride())
        return *backend;
    return *SystemMidiBackend::getInstance();
}

// The fine counter the device state stamps its NRPN sends with: on the whole millisecond a raw
// message could be queued before an NRPN message already half sent, and split it.
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// Send steps the calling thread is inside (they hold a port's send lock).
thread_local int stepDepth = 0;

bool carriesNrpnController(const juce::MidiBuffer& events)
{
    // Only control changes on any channel with at least two bytes are tested. For example, B3 63
    // xx is controller 0x63 on channel 4.
    for (const auto metadata : events)
        if (metadata.numBytes >= 2 && (metadata.data[0] & 0xF0) == 0xB0 && Numbering::isNrpnController(metadata.data[1]))
            return true;
    return false;
}
} // namespace

MIDI_PORTS_Control::StepScope::StepScope() { ++stepDepth; }
MIDI_PORTS_Control::StepScope::~StepScope() { --stepDepth; }

void MIDI_PORTS_Control::FlushHostEvents()
{
    // A send made inside runSendStep skips the flush, because runSendStep has already flushed
    // before taking m_SendLock.
    if (stepDepth == 0)
        m_Timeline.FlushHostEvents();
}

void MIDI_PORTS_Control::queueHostEvents(const juce::MidiBuffer& events, double startMs, double samplesPerSecond)
{
    // Checked without the lock, so a closed output costs no locking on the flushing thread.
    if (! m_OutOpen)
        return;
    const juce::ScopedLock sl(m_SendLock);
    queueLocked(events, startMs, samplesPerSecond);
    // The host's values address the instrument's NRPN registers behind the device state's back.
    if (carriesNrpnController(events))
        ++m_NrpnEpoch;
}

juce::StringArray MIDI_PORTS_Control::namesOf(const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& device : devices)
        names.add(device.name);
    return names;
}

int MIDI_PORTS_Control::positionOf(const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& identifier)
{
    for (int i = 0; i < devices.size(); ++i)
        if (devices.getReference(i).identifier == identifier)
            return i;
    return -1;
}

MIDI_PORTS_Control::MIDI_PORTS_Control() : MIDI_PORTS_Control(currentBackend()) {}

MIDI_PORTS_Control::MIDI_PORTS_Control(MidiPortBackend& backend) : m_Backend(backend) {}

MIDI_PORTS_Control::~MIDI_PORTS_Control()
{
    // The timeline is stopped first, so no flush can queue onto ports while they close below.
    m_Timeline.Stop();
    if (m_InIndex >= 0)
        closeDevice(true, m_InIndex);
    if (m_OutIndex >= 0)
        closeDevice(false, m_OutIndex);

    m_Inputs.clear();

    const juce::ScopedLock changing(m_OutputChangeLock);
    // The outputs are moved out under m_SendLock, so a sender then finds nothing. They are
    // destroyed at clear() with only m_OutputChangeLock held.
    juce::ReferenceCountedArray<MidiDeviceListEntry> outputs;
    {
        const juce::ScopedLock sl(m_SendLock);
        m_OutOpen = false;
        m_SelectedOutput = nullptr;
        outputs.swapWith(m_Outputs);
    }
    outputs.clear();
}

juce::Array<juce::MidiDeviceInfo> MIDI_PORTS_Control::getSystemDevices(bool isInput)
{
    return m_Backend.getDevices(isInput);
}

void MIDI_PORTS_Control::updateDeviceList(bool isInput)
{
    const auto devices = getSystemDevices(isInput);
    auto& list = isInput ? m_Inputs : m_Outputs;

    // Same count and the same device at every position leaves every entry, and every open port,
    // untouched.
    bool changed = devices.size() != list.size();
    for (int i = 0; ! changed && i < devices.size(); ++i)
        changed = ! sameDevice(devices.getReference(i), list.getUnchecked(i)->m_Info);
    if (! changed)
        return;

    // Devices still listed keep their entries, and with them their open ports.
    juce::ReferenceCountedArray<MidiDeviceListEntry> fresh;
    // Each old entry is taken once. Two listings of an identical device get the first and second
    // old entries in turn rather than sharing one.
    juce::Array<MidiDeviceListEntry*> carried;
    for (const auto& device : devices)
    {
        MidiDeviceListEntry::Ptr entry;
        for (auto* old : list)
        {
            if (sameDevice(old->m_Info, device) && ! carried.contains(old))
            {
                entry = old;
                carried.add(old);
                break;
            }
        }
        // An unmatched device gets a fresh entry with nothing open.
        fresh.add(entry != nullptr ? entry : MidiDeviceListEntry::Ptr(new MidiDeviceListEntry(device)));
    }

    if (isInput)
    {
        // Senders never read the input list, so it is swapped without m_SendLock.
        list.swapWith(fresh);
        releaseFromLast(fresh);
        return;
    }

    const juce::ScopedLock changing(m_OutputChangeLock);
    {
        const juce::ScopedLock sl(m_SendLock);
        // Senders read the output list and selection under m_SendLock, so the swap and the
        // selection check happen together.
        list.swapWith(fresh);
        // A selected device that is gone is closed with its entry; sends then reach nothing.
        if (! list.contains(m_SelectedOutput.get()))
            m_SelectedOutput = nullptr;
    }
    releaseFromLast(fresh);
}

void MIDI_PORTS_Control::closeDevice(bool isInput, int index)
{
    auto& list = isInput ? m_Inputs : m_Outputs;
    // An index outside the list is ignored.
    if (index < 0 || index >= list.size())
        return;
    // The local Ptr keeps the entry alive even if a refresh drops it from the list meanwhile.
    MidiDeviceListEntry::Ptr entry = list[index];

    if (isInput)
    {
        if (entry->m_Input != nullptr)
        {
            entry->m_Input->stop();
            entry->m_Input.reset();
        }
        m_InOpen = false;
        return;
    }

    const juce::ScopedLock changing(m_OutputChangeLock);
    std::unique_ptr<MidiOutPort> closing;
    {
        const juce::ScopedLock sl(m_SendLock);
        // The port is detached under m_SendLock and destroyed below without it. Senders see
        // m_OutOpen false and find no output, while m_SelectedOutput is left as is.
        closing = std::move(entry->m_Output);
        m_OutOpen = false;
    }
    closing.reset();
}

juce::MidiDeviceInfo MIDI_PORTS_Control::openDeviceInfo(bool isInput) const
{
    if (isInput)
    {
        const int index = m_InIndex;
        // The atomic index is read once, so the range check and the lookup use the same value.
        return m_InOpen && juce::isPositiveAndBelow(index, m_Inputs.size()) ? m_Inputs[index]->m_Info
                                                                            : juce::MidiDeviceInfo();
    }
    // The selection changes on this thread only, so it is read here without the send lock.
    return m_OutOpen && m_SelectedOutput != nullptr ? m_SelectedOutput->m_Info : juce::MidiDeviceInfo();
}

void MIDI_PORTS_Control::holdInputStart()
{
    m_HoldInputStart = true;
}

void MIDI_PORTS_Control::startHeldInput()
{
    // The exchange clears the hold. Without a hold the input was started when it opened, so
    // nothing is done here.
    if (! m_HoldInputStart.exchange(false))
        return;
    const int index = m_InIndex;
    if (m_InOpen && index >= 0 && index < m_Inputs.size() && m_Inputs[index]->m_Input != nullptr)
        m_Inputs[index]->m_Input->start();
}

void MIDI_PORTS_Control::openDevice(bool isInput, int index, juce::MidiInputCallback* callback)
{
    if (isInput)
    {
        // State is cleared first, so a failed or out-of-range open leaves no input open.
        m_InIndex = -1;
        m_InOpen = false;
        m_InNames = namesOf(getSystemDevices(true));
        if (index < 0 || index >= m_Inputs.size())
            return;

        MidiDeviceListEntry::Ptr entry = m_Inputs[index];
        const auto& identifier = entry->m_Info.identifier;
        // An empty identifier opens nothing.
        auto opened = identifier.isEmpty() ? nullptr : m_Backend.openInput(identifier, callback);
        // The new port is opened before the entry's previous one is released.
        auto previous = std::move(entry->m_Input);
        entry->m_Input = std::move(opened);
        previous.reset();

        if (entry->m_Input != nullptr)
        {
            m_InOpen = true;
            if (! m_HoldInputStart)
                entry->m_Input->start();
            m_InIndex = index;
        }
        return;
    }

    const juce::ScopedLock changing(m_OutputChangeLock);
    m_OutNames = namesOf(getSystemDevices(false));
    {
        const juce::ScopedLock sl(m_SendLock);
        // The selection is cleared, the epoch raised and the timeline's placement forgotten before
        // the new port opens, so no send reaches the old port.
        m_OutIndex = -1;
        m_OutOpen = false;
        m_SelectedOutput = nullptr;
        ++m_NrpnEpoch; // a new output knows nothing of what went out before
        m_Timeline.Forget();
    }
    if (index < 0 || index >= m_Outputs.size())
        return;

    MidiDeviceListEntry::Ptr entry = m_Outputs[index];
    // Opened without m_SendLock, which is taken only to swap the port into the entry.
    auto opened = m_Backend.openOutput(entry->m_Info.identifier);
    std::unique_ptr<MidiOutPort> previous;
    {
        const juce::ScopedLock sl(m_SendLock);
        previous = std::move(entry->m_Output);
        entry->m_Output = std::move(opened);
    }
    previous.reset();

    if (entry->m_Output != nullptr)
    {
        // The port's thread runs before senders can see the output.
        entry->m_Output->startBackgroundThread();
        const juce::ScopedLock sl(m_SendLock);
        m_SelectedOutput = entry;
        m_OutOpen = true;
        m_OutIndex = index;
    }
}

MidiOutPort* MIDI_PORTS_Control::selectedOutputLocked() const
{
    if (! m_OutOpen || m_SelectedOutput == nullptr)
        return nullptr;
    return m_SelectedOutput->m_Output.get();
}

bool MIDI_PORTS_Control::othersOpenOnOutputLocked()
{
    auto* output = selectedOutputLocked();
    return output != nullptr && output->othersOpenSinceAsked();
}

void MIDI_PORTS_Control::queueLocked(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond)
{
    auto* output = selectedOutputLocked();
    if (output == nullptr)
        return;
    // A rate of 0 or less would put the events at no finite time; they count as milliseconds.
    double rate = samplesPerSecond > 0.0 ? samplesPerSecond : 1000.0;
    double placedStart = startMs;
    // Place returns the buffer to send and may move its start into placedStart. Both go to the
    // port with the same rate. At rate 48000, position 480 leaves 10 ms after the start.
    const auto& placed = m_Timeline.Place(buffer, startMs, rate, placedStart);
    output->sendBlockOfMessages(placed, placedStart, rate);
}

void MIDI_PORTS_Control::sendBlockAt(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond)
{
    if (! m_OutOpen)
        return;
    // The host stream's held events are queued first, so this block follows them.
    FlushHostEvents();
    const juce::ScopedLock sl(m_SendLock);
    queueLocked(buffer, startMs, samplesPerSecond);
}

void MIDI_PORTS_Control::SEND_MIDI(const juce::MidiBuffer& buffer)
{
    // Rate 1000 makes event positions milliseconds from now.
    sendBlockAt(buffer, nowMs(), 1000.0);
}

void MIDI_PORTS_Control::Send_BUFFER_AFTER(const juce::MidiBuffer& buffer, int delayMs, double sampleRate)
{
    // Delay 5 at 48000 with an event at position 96 leaves at now + 5 + 2 ms.
    sendBlockAt(buffer, juce::Time::getMillisecondCounterHiRes() + delayMs, sampleRate);
}

void MIDI_PORTS_Control::Send_CC(int channel, int controller, int value)
{
    // Channel 0 is accepted and sent as channel 1 through jmax. Channels 1-16 give status bytes
    // 0xB0-0xBF.
    if (! m_OutOpen || channel > 16 || channel < 0)
        return;

    // Controller and value are masked to 0-127, so controller 130 goes out as 2.
    const int number = controller & 0x7F;
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage(0xB0 + juce::jmax(channel, 1) - 1, number, value & 0x7F), 0);

    FlushHostEvents();
    const juce::ScopedLock sl(m_SendLock);
    // Queued directly, not through sendBlockAt, so the epoch rises under the same lock as the
    // queueing.
    queueLocked(buffer, nowMs(), 1000.0);
    if (Numbering::isNrpnController(number))
        ++m_NrpnEpoch;
}

void MIDI_PORTS_Control::Send_PitchBend(int channel, int value)
{
    if (! m_OutOpen || channel > 16 || channel < 0)
        return;

    juce::MidiBuffer buffer;
    // The 14-bit value goes LSB first: 8192 gives 0x00 then 0x40.
    buffer.addEvent(juce::MidiMessage(0xE0 + juce::jmax(channel, 1) - 1, value & 0x7F, (value >> 7) & 0x7F), 0);
    sendBlockAt(buffer, nowMs(), 1000.0);
}

void MIDI_PORTS_Control::Send_SYSEX(juce::MemoryBlock block)
{
    if (! m_OutOpen || block.isEmpty())
        return;

    // Up to 6000 bytes go out as one event; longer blocks are sent in chunks.
    if (block.getSize() > (size_t) kSysexChunkSize)
    {
        sendLongSysex(block);
        return;
    }

    juce::MidiBuffer buffer;
    buffer.addEvent(block.getData(), (int) block.getSize(), 0);
    sendBlockAt(buffer, nowMs(), 1000.0);
}

void MIDI_PORTS_Control::sendLongSysex(const juce::MemoryBlock& block)
{
    FlushHostEvents();
    // No change of output can release the port while its thread is stopped and chunks go out.
    const juce::ScopedLock changing(m_OutputChangeLock);
    MidiOutPort* output = nullptr;
    {
        const juce::ScopedLock sl(m_SendLock);
        output = selectedOutputLocked();
        if (output == nullptr)
            return;
        // Messages still queued on the port are dropped before the chunks go out directly.
        output->clearAllPendingMessages();
        ++m_NrpnEpoch; // delayed NRPN parts may have been among the dropped messages
        m_Timeline.Forget();
    }

    output->stopBackgroundThread();

    const auto* data = static_cast<const juce::uint8*>(block.getData());
    const size_t size = block.getSize();
    size_t start = 0;
    // For 13000 bytes, full chunks go from 0 and 6000, and the last 1000 bytes from 12000. For
    // 12000 bytes the final send carries the second 6000, so the last chunk is never empty.
    for (; start + (size_t) kSysexChunkSize < size; start += (size_t) kSysexChunkSize)
        output->sendMessageNow(juce::MidiMessage(data + start, kSysexChunkSize));
    output->sendMessageNow(juce::MidiMessage(data + start, (int) (size - start)));

    output->startBackgroundThread();
    const juce::ScopedLock sl(m_SendLock);
    // The timeline learns when the chunks went out, so later sends are placed after them.
    m_Timeline.SentAt(nowMs());
}
