#pragma once

// A device state whose output goes to one in-process port, read back as whole MIDI messages: for
// the keyboards and wheels, which send notes, pitch bend and controllers at once.

#include "support/ProtocolFixture.h"
#include "device/UpdateCode.h"

#include <map>
#include <string>

// A channel message as three numbers, printable in a failure.
struct Sent
{
    int status, first, second;
    bool operator==(const Sent& o) const { return status == o.status && first == o.first && second == o.second; }
};

inline std::ostream& operator<<(std::ostream& os, const Sent& m)
{
    return os << "{0x" << std::hex << m.status << std::dec << ", " << m.first << ", " << m.second << "}";
}

inline Sent noteOn(int channel, int note, int velocity) { return { 0x90 + channel - 1, note, velocity }; }
inline Sent noteOff(int channel, int note) { return { 0x80 + channel - 1, note, 0 }; }
inline Sent bend(int channel, int value) { return { 0xE0 + channel - 1, value & 127, value >> 7 }; }
inline Sent modWheel(int channel, int value) { return { 0xB0 + channel - 1, 1, value }; }

class KeyboardFixture : public ProtocolFixture
{
public:
    KeyboardFixture() { openOutput(m_Device); }

    // The channel messages sent since the last call, in order.
    std::vector<Sent> sent()
    {
        const auto bytes = sentNow();
        std::vector<Sent> messages;
        for (size_t i = 0; i + 2 < bytes.size(); i += 3)
            messages.push_back({ bytes[i], bytes[i + 1], bytes[i + 2] });
        return messages;
    }

    // Note-ons and note-offs pair up: every note switched on is switched off once, afterwards.
    static ::testing::AssertionResult paired(const std::vector<Sent>& messages)
    {
        std::map<std::pair<int, int>, int> on;
        for (const auto& m : messages)
        {
            const int kind = m.status & 0xF0;
            const auto key = std::make_pair(m.status & 0x0F, m.first);
            if (kind == 0x90 && m.second > 0)
            {
                if (on[key]++ != 0)
                    return ::testing::AssertionFailure() << "note " << m.first << " on twice";
            }
            else if (kind == 0x80 || kind == 0x90)
            {
                if (on[key]-- != 1)
                    return ::testing::AssertionFailure() << "note " << m.first << " off without being on";
            }
        }
        for (const auto& [key, count] : on)
            if (count != 0)
                return ::testing::AssertionFailure() << "note " << key.second << " left hanging";
        return ::testing::AssertionSuccess();
    }
};
