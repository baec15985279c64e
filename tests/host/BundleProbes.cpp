/*
 * Finds the test hooks that a loaded bundle exports as C functions and wraps each one in a method.
 * The constructor looks up the bundle's shared object, which must already be loaded, and binds
 * each hook by name with dlsym. isAvailable depends only on m_SendNrpn. The constructor clears it
 * unless five core hooks resolved, so only the optional hooks need their own null checks. The
 * methods copy the hooks' buffers into vectors, decode three-byte MIDI slots into messages and
 * NRPNs, and parse tab-separated window descriptions.
 */
#include "BundleProbes.h"

#include <dlfcn.h>

#include <array>

namespace
{
// The bundle's binary: <bundle>/Contents/x86_64-linux/<product name>.so, already loaded by the
// VST3 hosting; it is not loaded here.
void* loadedBinaryOf(Edition edition)
{
    // Tries each direct subfolder of Contents, not recursively, as the folder that may hold the
    // binary.
    for (const auto& folder : bundleOf(edition).getChildFile("Contents").findChildFiles(juce::File::findDirectories, false))
    {
        const auto binary = folder.getChildFile(productNameOf(edition) + ".so");
        // With RTLD_NOLOAD a handle comes back only for an object already in the process. That
        // handle raises its reference count, which the dlclose below gives back.
        if (auto* handle = dlopen(binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD))
            return handle;
    }
    return nullptr;
}

// A missing symbol makes dlsym return null, so the member pointer stays null.
template <typename Function>
void bind(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
}
} // namespace

BundleProbes::BundleProbes(Edition edition)
{
    auto* handle = loadedBinaryOf(edition);
    // With no loaded binary every pointer stays null and isAvailable is false.
    if (handle == nullptr)
        return;
    bind(handle, "tervixSimulatorSendNrpn", m_SendNrpn);
    bind(handle, "tervixSimulatorSendProgramChange", m_SendProgramChange);
    bind(handle, "tervixSimulatorEditBuffer", m_EditBuffer);
    bind(handle, "tervixSimulatorReceived", m_Received);
    bind(handle, "tervixSimulatorClearLog", m_ClearLog);
    bind(handle, "tervixDescribeWindows", m_DescribeWindows);
    bind(handle, "tervixPreparedImages", m_PreparedImages);
    bind(handle, "tervixSimulatorPlay", m_Play);
    bind(handle, "tervixSimulatorSilence", m_Silence);
    bind(handle, "tervixSimulatorProgram", m_Program);
    bind(handle, "tervixSimulatorSetProgram", m_SetProgram);
    bind(handle, "tervixSimulatorSetSpeed", m_SetSpeed);
    bind(handle, "tervixHoldWindowUpdates", m_HoldWindowUpdates);
    // The hosting keeps the binary loaded; this reference is not needed beyond the look-up.
    dlclose(handle);
    // The unchecked calls to these five hooks sit behind isAvailable, so clearing m_SendNrpn keeps
    // them from being reached through a null pointer.
    if (m_SendProgramChange == nullptr || m_EditBuffer == nullptr || m_Received == nullptr || m_ClearLog == nullptr
        || m_DescribeWindows == nullptr)
        m_SendNrpn = nullptr;
}

int BundleProbes::preparedImages() const
{
    // -1 tells "cannot be asked" apart from a count of zero.
    return isAvailable() && m_PreparedImages != nullptr ? m_PreparedImages() : -1;
}

bool BundleProbes::holdWindowUpdates(bool hold) const
{
    return isAvailable() && m_HoldWindowUpdates != nullptr && m_HoldWindowUpdates(hold ? 1 : 0) != 0;
}

bool BundleProbes::sendNrpn(int channel, int number, int value) const
{
    return isAvailable() && m_SendNrpn(channel, number, value) != 0;
}

bool BundleProbes::sendProgramChange(int channel, int bank, int program) const
{
    return isAvailable() && m_SendProgramChange(channel, bank, program) != 0;
}

bool BundleProbes::playNote(int channel, int note, int velocity) const
{
    // Passes -1 as the bend argument for a note. movePitchWheel passes -1 as the note instead.
    return isAvailable() && m_Play != nullptr && m_Play(channel, note, velocity, -1) != 0;
}

bool BundleProbes::movePitchWheel(int channel, int bend) const
{
    return isAvailable() && m_Play != nullptr && m_Play(channel, -1, 0, bend) != 0;
}

bool BundleProbes::silence(bool silent) const
{
    return isAvailable() && m_Silence != nullptr && m_Silence(silent ? 1 : 0) != 0;
}

std::vector<juce::uint8> BundleProbes::editBuffer() const
{
    if (! isAvailable())
        return {};
    // The hook returns the record size; jlimit keeps it within 0 to 1024, so a negative size gives
    // an empty record and a larger one truncates it to 1024 bytes.
    std::vector<juce::uint8> record(1024);
    const int size = m_EditBuffer(record.data(), static_cast<int>(record.size()));
    record.resize(static_cast<size_t>(juce::jlimit(0, 1024, size)));
    return record;
}

std::vector<juce::uint8> BundleProbes::program(int bank, int program) const
{
    if (! isAvailable() || m_Program == nullptr)
        return {};
    std::vector<juce::uint8> record(1024);
    // Uses the same 1024-byte buffer and clamping as editBuffer.
    const int size = m_Program(bank, program, record.data(), static_cast<int>(record.size()));
    record.resize(static_cast<size_t>(juce::jlimit(0, 1024, size)));
    return record;
}

bool BundleProbes::setProgram(int bank, int program, const std::vector<juce::uint8>& record) const
{
    return isAvailable() && m_SetProgram != nullptr
           && m_SetProgram(bank, program, record.data(), static_cast<int>(record.size())) != 0;
}

bool BundleProbes::setSpeed(double bytesPerSecond) const
{
    return isAvailable() && m_SetSpeed != nullptr && m_SetSpeed(bytesPerSecond) != 0;
}

std::vector<juce::MidiMessage> BundleProbes::received() const
{
    if (! isAvailable())
        return {};
    // The count may grow between the two calls; what did not fit is read next time.
    const int count = m_Received(nullptr, 0);
    // The first call, with a null buffer, only asks for the count. The buffer gives three bytes
    // per message plus one spare slot, so a count of 4 gives 15 bytes and a negative count gives
    // 3.
    std::vector<unsigned char> bytes(static_cast<size_t>(juce::jmax(0, count)) * 3 + 3);
    // held never exceeds the first count, so the loop reads only slots the buffer holds.
    const int held = juce::jmin(count, m_Received(bytes.data(), count));
    std::vector<juce::MidiMessage> messages;
    for (int i = 0; i < held; ++i)
    {
        const auto* m = bytes.data() + 3 * i;
        const int size = juce::MidiMessage::getMessageLengthFromFirstByte(m[0]);
        // The length comes from the status byte and is clamped to 1 to 3 so a slot is never
        // overread; a program change status gives 2.
        messages.emplace_back(m, juce::jlimit(1, 3, size));
    }
    return messages;
}

// Keeps per-channel registers for CC 99, 98 and 6, and a CC 38 completes an NRPN. CC 99=3, 98=10,
// 6=1, 38=20 gives number 394 and value 148. A register still at -1 means the sequence is
// incomplete, and it is skipped. Registers are not reset after an NRPN is emitted.
std::vector<BundleProbes::Nrpn> BundleProbes::receivedNrpns() const
{
    struct Registers
    {
        int msb = -1, lsb = -1, data = -1;
    };
    std::array<Registers, 16> registers {};
    std::vector<Nrpn> nrpns;
    for (const auto& m : received())
    {
        if (! m.isController())
            continue;
        // getChannel is 1 to 16, so the index is 0 to 15.
        auto& r = registers[(size_t) m.getChannel() - 1];
        const int value = m.getControllerValue();
        switch (m.getControllerNumber())
        {
            case 99: r.msb = value; break;
            case 98: r.lsb = value; break;
            case 6: r.data = value; break;
            case 38:
                if (r.msb >= 0 && r.lsb >= 0 && r.data >= 0)
                    nrpns.push_back({ m.getChannel(), r.msb * 128 + r.lsb, r.data * 128 + value });
                break;
            default: break;
        }
    }
    return nrpns;
}

void BundleProbes::clearLog() const
{
    if (isAvailable())
        m_ClearLog();
}

std::vector<BundleProbes::Shown> BundleProbes::windows() const
{
    if (! isAvailable())
        return {};
    // One call reads the whole tree at one moment; a text longer than the room is read again.
    std::vector<char> text(1 << 20);
    // The hook returns the length it needs; when that exceeds 1 MiB the buffer is doubled past it
    // and read again. A non-positive or still-too-long result gives an empty list.
    int written = m_DescribeWindows(text.data(), static_cast<int>(text.size()));
    if (written > static_cast<int>(text.size()))
    {
        text.resize(static_cast<size_t>(written) * 2);
        written = m_DescribeWindows(text.data(), static_cast<int>(text.size()));
    }
    if (written <= 0 || written > static_cast<int>(text.size()))
        return {};
    std::vector<Shown> shown;
    juce::StringArray lines;
    lines.addLines(juce::String::fromUTF8(text.data(), juce::jmax(0, written)));
    for (const auto& line : lines)
    {
        juce::StringArray f;
        f.addTokens(line, "\t", "");
        // Lines with other than twelve tab-separated fields are skipped.
        if (f.size() != 12)
            continue;
        Shown s;
        // The window id field is parsed as hex.
        s.window = static_cast<unsigned long>(f[0].getHexValue64());
        s.depth = f[1].getIntValue();
        s.type = f[2];
        s.bounds = { f[3].getIntValue(), f[4].getIntValue(), f[5].getIntValue(), f[6].getIntValue() };
        s.id = f[7].getIntValue();
        s.value = f[8].getIntValue();
        s.kind = f[9].getIntValue();
        s.name = f[10];
        s.text = f[11];
        shown.push_back(s);
    }
    return shown;
}
