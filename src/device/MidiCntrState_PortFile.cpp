#include "device/MidiCntrState.h"

#include "device/FileMan.h"
#include "device/FileManFunctions.h"
#include "device/MIDI_PORTS_Control.h"

#include <climits>
#include <cstring>

namespace
{
constexpr int kPortEntries = 4;
const char* const kPortDefaults[kPortEntries] = { "NONE", "NONE", "NONE", "0" };
const juce::uint8 kSeparators[kPortEntries] = { 0x0F, 0x10, 0x11, 0x12 };
constexpr size_t kShortestPortFile = 3;

// Port names are stored as UTF-8; a file from elsewhere that is not valid UTF-8 reads as Latin-1.
// JUCE's check lets overlong and five-byte forms through, and a string holding them counts fewer
// bytes than it writes, which would cut the record short: only bytes that encode back to
// themselves are taken as UTF-8.
juce::String decodeField(const juce::uint8* bytes, int from, int to)
{
    if (to <= from)
        return {};
    const auto* text = reinterpret_cast<const char*>(bytes + from);
    const int length = to - from;
    if (juce::CharPointer_UTF8::isValidString(text, length))
    {
        const juce::String encoded(juce::String::fromUTF8(text, length).toUTF32());
        if (static_cast<int>(encoded.getNumBytesAsUTF8()) == length
            && std::memcmp(encoded.toRawUTF8(), text, static_cast<size_t>(length)) == 0)
            return encoded;
    }

    juce::String latin1;
    for (int i = from; i < to; ++i)
        latin1 += juce::String::charToString(static_cast<juce::juce_wchar>(bytes[i]));
    return latin1;
}

// Reads a decimal integer as C's atoi does (leading white space, a sign, digits), but saturates
// instead of overflowing.
int parseNumber(const juce::uint8* bytes, int from, int to)
{
    int i = from;
    while (i < to && (bytes[i] == ' ' || (bytes[i] >= '\t' && bytes[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < to && (bytes[i] == '+' || bytes[i] == '-'))
        negative = bytes[i++] == '-';

    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (; i < to && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
        value = juce::jmin(limit, value * 10 + (bytes[i] - '0'));

    return static_cast<int>(negative ? -value : juce::jmin(value, static_cast<long long>(INT_MAX)));
}

int lastIndexOf(const juce::uint8* bytes, int size, juce::uint8 value)
{
    for (int i = size; --i >= 0;)
        if (bytes[i] == value)
            return i;
    return -1;
}
} // namespace

bool MidiCntrState::ReadWritePorts(int mode)
{
    for (int i = m_PortNames.size(); i < kPortEntries; ++i)
        m_PortNames.add(kPortDefaults[i]);

    const auto file = FileMan::MidiPortsFile();
    bool written = true;
    if (! file.existsAsFile())
        written = SavePortStrings();
    if (! file.existsAsFile())
        return false;

    if (mode == 1)
        return SavePortStrings();
    if (mode != 0)
        return written;

    const auto data = OpenFileM(file);
    if (data.getSize() < kShortestPortFile)
        return SavePortStrings();

    const auto* bytes = static_cast<const juce::uint8*>(data.getData());
    const int size = static_cast<int>(data.getSize());
    int at[kPortEntries];
    for (int k = 0; k < kPortEntries; ++k)
        at[k] = lastIndexOf(bytes, size, kSeparators[k]);

    // Separators out of order mean a damaged record: nothing is taken from it.
    int previous = -1;
    for (const int position : at)
    {
        if (position < 0)
            continue;
        if (position <= previous)
            return written;
        previous = position;
    }

    // A field is taken only when the separators around it are there; otherwise it keeps its value.
    if (at[0] > 0)
        m_PortNames.set(0, decodeField(bytes, 0, at[0]));
    if (at[0] >= 0 && at[1] >= 0 && at[2] >= 0)
    {
        m_PortNames.set(1, decodeField(bytes, at[0] + 1, at[1]));
        m_PortNames.set(2, decodeField(bytes, at[1] + 1, at[2]));
    }

    m_PortNames.set(3, "0");
    if (at[2] >= 0 && at[3] >= 0)
    {
        const int option = parseNumber(bytes, at[2] + 1, at[3]);
        m_PortNames.set(3, juce::String(option));
        if (option != 0 && m_Ports != nullptr)
            m_Ports->m_SysexSize = option;
    }
    return written;
}

bool MidiCntrState::SavePortStrings()
{
    if (m_Ports != nullptr)
        m_PortNames.set(3, juce::String(m_Ports->m_SysexSize));

    juce::String record;
    for (int k = 0; k < kPortEntries; ++k)
        record << m_PortNames[k] << juce::String::charToString(static_cast<juce::juce_wchar>(kSeparators[k]));

    return FileManFunctions::ReplaceWhole(FileMan::MidiPortsFile(), record.toRawUTF8(),
                                          record.getNumBytesAsUTF8());
}
