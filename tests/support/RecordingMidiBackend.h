/*
 * Stands in for the MIDI port layer: openInput and openOutput hand out recording ports only for
 * identifiers found in devices, and each port appends a Record to the backend's log under the
 * backend's lock, including when it is destroyed. Tests read the log through records, recordsOf or
 * queuedMessages, which all work on a copy, and empty it with clearRecords. No MIDI leaves the
 * process and no thread is started.
 */
#pragma once

#include "device/ports/MidiPortBackend.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// A port backend whose device list a test sets and whose ports write down every call made on
// them, in one log shared by all ports of the backend.
class RecordingMidiBackend : public MidiPortBackend
{
public:
    enum class Call { queue, sendNow, clear, startThread, stopThread, closeOutput, startInput, stopInput, closeInput };

    struct Record
    {
        Call call = Call::queue;
        juce::String identifier;
        juce::MidiBuffer buffer;        // queue
        double startMs = 0.0;           // queue
        double samplesPerSecond = 0.0;  // queue
        juce::MemoryBlock bytes;        // sendNow
    };

    juce::Array<juce::MidiDeviceInfo> devices;

    juce::Array<juce::MidiDeviceInfo> getDevices(bool) override { return devices; }

    std::unique_ptr<MidiInPort> openInput(const juce::String& identifier, juce::MidiInputCallback*) override
    {
        // An empty identifier or one not in devices yields no port and leaves the counters alone,
        // so a test makes opening fail by leaving the device out of the list.
        if (! listed(identifier))
            return {};
        ++inputsOpened;
        return std::make_unique<InPort>(*this, identifier);
    }

    std::unique_ptr<MidiOutPort> openOutput(const juce::String& identifier) override
    {
        if (! listed(identifier))
            return {};
        ++outputsOpened;
        return std::make_unique<OutPort>(*this, identifier);
    }

    // Returns a copy made under the lock, so a test can walk it while ports on other threads keep
    // writing.
    juce::Array<Record> records() const
    {
        const juce::ScopedLock sl(lock);
        return log;
    }

    juce::Array<Record> recordsOf(Call call) const
    {
        juce::Array<Record> found;
        // Filters one snapshot: records written after it was taken are not seen.
        for (const auto& r : records())
            if (r.call == call)
                found.add(r);
        return found;
    }

    void clearRecords()
    {
        const juce::ScopedLock sl(lock);
        log.clear();
    }

    // The bytes of every message queued, message by message, in the order queued.
    juce::Array<juce::MemoryBlock> queuedMessages() const
    {
        juce::Array<juce::MemoryBlock> messages;
        // Two queue calls holding two and one messages give three blocks, the first call's two
        // first, each in buffer order.
        for (const auto& r : recordsOf(Call::queue))
            for (const auto m : r.buffer)
                messages.add(juce::MemoryBlock(m.data, (size_t) m.numBytes));
        return messages;
    }

    // Counted only when a port is handed out; closes show up in the log as closeOutput or
    // closeInput records instead.
    int inputsOpened = 0;
    int outputsOpened = 0;

private:
    class OutPort : public MidiOutPort
    {
    public:
        OutPort(RecordingMidiBackend& o, juce::String id) : owner(o), identifier(std::move(id)) {}
        // Destruction is logged, so a test sees when the device state releases the port.
        ~OutPort() override { write(make(Call::closeOutput)); }

        void sendBlockOfMessages(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) override
        {
            Record r = make(Call::queue);
            r.buffer = buffer;
            r.startMs = startMs;
            r.samplesPerSecond = samplesPerSecond;
            write(r);
        }
        void sendMessageNow(const juce::MidiMessage& message) override
        {
            Record r = make(Call::sendNow);
            r.bytes = juce::MemoryBlock(message.getRawData(), (size_t) message.getRawDataSize());
            write(r);
        }
        void clearAllPendingMessages() override { write(make(Call::clear)); }
        // running only mirrors the last start or stop call, which is what
        // isBackgroundThreadRunning reports.
        void startBackgroundThread() override { running = true; write(make(Call::startThread)); }
        void stopBackgroundThread() override { running = false; write(make(Call::stopThread)); }
        bool isBackgroundThreadRunning() const override { return running; }

    private:
        // The record is stamped with this port's identifier before it is copied into the log
        // shared by every port.
        void write(Record r)
        {
            r.identifier = identifier;
            const juce::ScopedLock sl(owner.lock);
            owner.log.add(r);
        }

        RecordingMidiBackend& owner;
        juce::String identifier;
        bool running = false;
    };

    class InPort : public MidiInPort
    {
    public:
        InPort(RecordingMidiBackend& o, juce::String id) : owner(o), identifier(std::move(id)) {}
        ~InPort() override { write(Call::closeInput); }
        void start() override { write(Call::startInput); }
        void stop() override { write(Call::stopInput); }

    private:
        void write(Call call)
        {
            Record r = make(call);
            r.identifier = identifier;
            const juce::ScopedLock sl(owner.lock);
            owner.log.add(r);
        }

        RecordingMidiBackend& owner;
        juce::String identifier;
    };

    // Every record starts from the defaults, so the fields a call does not use stay empty.
    static Record make(Call call)
    {
        Record r;
        r.call = call;
        return r;
    }

    bool listed(const juce::String& identifier) const
    {
        for (const auto& d : devices)
            if (identifier.isNotEmpty() && d.identifier == identifier)
                return true;
        return false;
    }

    juce::CriticalSection lock;
    juce::Array<Record> log;
};
