/*
 * Moves events from the audio thread to the sink through a ring buffer: an AbstractFifo indexes
 * m_Storage, and each event is stored as a Header record (due time and byte count) followed by its
 * bytes. Push is the single writer and Flush the single reader, and AbstractFifo's index handling
 * lets them run without a lock. Flush unpacks the records in order into m_Batch and hands each
 * batch to the sink with positions in microseconds. m_FlushLock only keeps flushes from
 * overlapping each other or Stop.
 */
#include "device/TimedMidiQueue.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// A batch is sent after this many events, so the timing offsets inside one sink call stay small.
constexpr int kBatchEvents = 64;
}

TimedMidiQueue::TimedMidiQueue(int capacityBytes, Sink sink, int flushIntervalMs)
    : m_Fifo(capacityBytes), m_Storage(static_cast<size_t>(capacityBytes)), m_Sink(std::move(sink))
{
    m_Batch.ensureSize(static_cast<size_t>(capacityBytes));
    if (flushIntervalMs > 0)
        startTimer(flushIntervalMs);
}

TimedMidiQueue::~TimedMidiQueue() { Stop(); }

void TimedMidiQueue::Stop()
{
    stopTimer();
    // Taking the flush lock waits out any Flush already running, so once Stop returns nothing
    // reaches the sink.
    const juce::ScopedLock sl(m_FlushLock);
    m_Stopped = true;
}

// AbstractFifo may split a region where the buffer wraps: up to size1 bytes go at start1 and the
// rest at start2.
void TimedMidiQueue::Write(const void* data, int size, int start1, int size1, int start2)
{
    const auto* bytes = static_cast<const juce::uint8*>(data);
    const int first = juce::jmin(size, size1);
    std::memcpy(m_Storage.data() + start1, bytes, static_cast<size_t>(first));
    if (size > first)
        std::memcpy(m_Storage.data() + start2, bytes + first, static_cast<size_t>(size - first));
}

bool TimedMidiQueue::Push(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond,
                          double& notBeforeMs)
{
    const double msPerSample = samplesPerSecond > 0.0 ? 1000.0 / samplesPerSecond : 0.0;
    for (const auto metadata : buffer)
    {
        const int size = metadata.numBytes;
        const int total = static_cast<int>(sizeof(Header)) + size;
        // A record goes in whole or not at all, and the byte count must fit the header's 16-bit
        // field. This event and every later one in buffer are dropped, while earlier events stay
        // queued.
        if (size <= 0 || size > std::numeric_limits<juce::uint16>::max() || m_Fifo.getFreeSpace() < total)
            return false;

        // Example: startMs 1000 and position 480 at 48000 Hz give 1010 ms; if notBeforeMs is
        // already 1012 from the last block, the event is due at 1012.
        notBeforeMs = juce::jmax(notBeforeMs, startMs + metadata.samplePosition * msPerSample);
        const Header header { notBeforeMs, static_cast<juce::uint16>(size) };
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        m_Fifo.prepareToWrite(total, start1, size1, start2, size2);
        // The header and the bytes go in as one record, published together.
        const int headerSize = static_cast<int>(sizeof(Header));
        Write(&header, headerSize, start1, size1, start2);
        const int headerInFirst = juce::jmin(headerSize, size1);
        const int rest1 = size1 - headerInFirst;
        // If the header filled all of region one, the bytes start in region two just after
        // whatever part of the header spilled there.
        if (rest1 > 0)
            Write(metadata.data, size, start1 + headerInFirst, rest1, start2);
        else
            Write(metadata.data, size, start2 + (headerSize - headerInFirst), size2, 0);
        // Publishes the whole record at once, so the reader never sees a header without its bytes.
        m_Fifo.finishedWrite(total);
    }
    return true;
}

void TimedMidiQueue::Flush()
{
    const juce::ScopedLock sl(m_FlushLock);
    if (m_Stopped)
        return;

    const auto read = [this](void* dest, int size)
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        m_Fifo.prepareToRead(size, start1, size1, start2, size2);
        auto* bytes = static_cast<juce::uint8*>(dest);
        std::memcpy(bytes, m_Storage.data() + start1, static_cast<size_t>(size1));
        if (size2 > 0)
            std::memcpy(bytes + size1, m_Storage.data() + start2, static_cast<size_t>(size2));
        m_Fifo.finishedRead(size1 + size2);
    };

    // Positions in microseconds from the first event's due time keep every event's own time. A
    // batch holds a short run of events in time order, so building it stays cheap.
    double base = 0.0;
    const auto send = [&] {
        if (! m_Batch.isEmpty() && m_Sink)
            m_Sink(m_Batch, base, 1.0e6);
        m_Batch.clear();
    };
    double last = 0.0;
    int inBatch = 0;
    m_Batch.clear();
    // Records are published whole, so a readable header always has its bytes behind it.
    while (m_Fifo.getNumReady() >= static_cast<int>(sizeof(Header)))
    {
        Header header {};
        read(&header, static_cast<int>(sizeof(Header)));
        m_Event.resize(header.size);
        read(m_Event.data(), header.size);

        // A new batch also starts when an event is due earlier than the one before it, as happens
        // when streams with their own notBeforeMs interleave. Offsets count up from a batch's base
        // and cannot go below it.
        if (inBatch == kBatchEvents || (inBatch > 0 && header.dueMs < last))
        {
            send();
            inBatch = 0;
        }
        if (inBatch == 0)
            base = header.dueMs;
        // Down, never up: an event of the next batch, due at the same moment, starts there exactly.
        const double offset = std::floor((header.dueMs - base) * 1000.0);
        // Capped at 1e9 µs so that the offset fits in an int.
        m_Batch.addEvent(m_Event.data(), header.size, static_cast<int>(juce::jmin(1.0e9, offset)));
        last = header.dueMs;
        ++inBatch;
    }
    // Sends whatever is left in the last, partly filled batch.
    send();
}

void TimedMidiQueue::hiResTimerCallback() { Flush(); }
