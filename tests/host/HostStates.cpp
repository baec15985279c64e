#include "HostStates.h"

#include <cstring>

Steinberg::tresult ReadStream::read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead)
{
    const auto n = (Steinberg::int32) juce::jlimit<juce::int64>(0, numBytes, (juce::int64) m_Data.getSize() - m_Position);
    std::memcpy(buffer, static_cast<const char*>(m_Data.getData()) + m_Position, (size_t) n);
    m_Position += n;
    if (numBytesRead != nullptr)
        *numBytesRead = n;
    return Steinberg::kResultOk;
}

Steinberg::tresult ReadStream::seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result)
{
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

juce::MemoryBlock componentStateOf(const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock bytes;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName("IComponent"))
            bytes.fromBase64Encoding(component->getAllSubText());
    return bytes;
}

juce::MemoryBlock withComponentState(const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock result;
    if (xml == nullptr || xml->getChildByName("IComponent") == nullptr)
        return result;
    auto* element = xml->getChildByName("IComponent");
    element->deleteAllTextElements();
    element->addTextElement(component.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary(*xml, result);
    return result;
}
