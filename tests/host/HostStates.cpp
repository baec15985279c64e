/*
 * Helpers for handling a hosted VST3 plug-in's state. In-memory IBStream reader and writer classes
 * feed and capture component state. Further helpers convert between JUCE's binary-XML host state
 * and the base64 component state in its IComponent element, and decode a bank chunk's edit record
 * into normalised values through the golden parameter table. listed formats index lists for
 * failure messages.
 */
#include "HostStates.h"

#include "PluginHost.h"
#include "support/ParamGolden.h"

#include <cstring>

Steinberg::tresult ReadStream::read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead)
{
    // Clamps the request to the bytes left: with 10 bytes at position 8, asking for 5 copies 2. At
    // the end nothing is copied, yet kResultOk is still returned.
    const auto n = (Steinberg::int32) juce::jlimit<juce::int64>(0, numBytes, (juce::int64) m_Data.getSize() - m_Position);
    std::memcpy(buffer, static_cast<const char*>(m_Data.getData()) + m_Position, (size_t) n);
    m_Position += n;
    if (numBytesRead != nullptr)
        *numBytesRead = n;
    return Steinberg::kResultOk;
}

Steinberg::tresult ReadStream::seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result)
{
    // Any mode other than set or current counts from the end, and the result is clamped to
    // 0..size, so seeking past either end stops there.
    const juce::int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? m_Position : (juce::int64) m_Data.getSize();
    m_Position = juce::jlimit<juce::int64>(0, (juce::int64) m_Data.getSize(), base + pos);
    if (result != nullptr)
        *result = m_Position;
    return Steinberg::kResultOk;
}

Steinberg::tresult ReadStream::tell(Steinberg::int64* pos)
{
    if (pos != nullptr)
        *pos = m_Position;
    return Steinberg::kResultOk;
}

Steinberg::tresult WriteStream::write(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* written)
{
    // Each write appends at the end, so tell reports the total written so far.
    data.append(buffer, (size_t) numBytes);
    if (written != nullptr)
        *written = numBytes;
    return Steinberg::kResultOk;
}

Steinberg::tresult WriteStream::tell(Steinberg::int64* pos)
{
    if (pos != nullptr)
        *pos = (Steinberg::int64) data.getSize();
    return Steinberg::kResultOk;
}

juce::MemoryBlock componentStateOf(const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock bytes;
    // Returns an empty block when the host state is not JUCE binary XML or has no IComponent
    // child.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName("IComponent"))
            bytes.fromBase64Encoding(component->getAllSubText());
    return bytes;
}

juce::MemoryBlock withComponentState(const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock result;
    // With no IComponent element there is nothing to replace, and an empty block is returned.
    if (xml == nullptr || xml->getChildByName("IComponent") == nullptr)
        return result;
    auto* element = xml->getChildByName("IComponent");
    // The old text is removed first so that the element holds only the new base64 text.
    element->deleteAllTextElements();
    element->addTextElement(component.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary(*xml, result);
    return result;
}

std::map<int, std::pair<int, int>> hostTable()
{
    std::map<int, std::pair<int, int>> table;
    for (const auto& row : loadParamGolden(TERVIX_PARAM_GOLDEN))
        if (row.host >= 0 && row.host < 624)
            table[row.host] = { row.id, row.max };
    return table;
}

std::vector<double> soundValues(juce::AudioPluginInstance& instance, const std::map<int, std::pair<int, int>>& table)
{
    return soundValuesOf(bankChunkOf(instance), table);
}

std::vector<double> soundValuesOf(const juce::MemoryBlock& chunk, const std::map<int, std::pair<int, int>>& table)
{
    constexpr int header = 29, record = 1024, programNumber = 618;
    // A chunk shorter than kBankChunkSize gives an empty vector instead of reading past its end.
    if (chunk.getSize() < (size_t) kBankChunkSize)
        return {};
    // The record read here sits after the 29-byte header and 99 records of 1024 bytes, at offset
    // 29 + 99 * 1024 = 101405.
    const auto* edit = static_cast<const juce::uint8*>(chunk.getData()) + header + 99 * record;
    std::vector<double> values(programNumber, 0.0);
    for (const auto& [index, row] : table)
        if (index < programNumber)
            values[(size_t) index] = juce::jlimit(0.0, 1.0, edit[row.first] / (double) row.second);
    return values;
}

std::string listed(const std::vector<int>& indexes)
{
    std::string text;
    // At most the first 12 indexes are written, followed by the full count: {3, 7} gives "3 7 (2)"
    // and an empty list gives "(0)".
    for (size_t i = 0; i < indexes.size() && i < 12; ++i)
        text += std::to_string(indexes[i]) + " ";
    return text + "(" + std::to_string(indexes.size()) + ")";
}
