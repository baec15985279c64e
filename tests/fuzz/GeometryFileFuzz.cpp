// The window-geometry file ("zad12ltwh.dat") as the editor reads it when it opens. A file too
// short for its values is not used: the editor opens as it was when last closed. Whatever the
// values, the editor has a size and fits the display, and closing it writes a whole record back.

#include "device/FileMan.h"
#include "plugin/PluginProcessor.h"
#include "support/FuzzHarness.h"

#include <memory>

namespace
{
TervixAudioProcessor* processor = nullptr;
juce::Rectangle<int>* lastClosed = nullptr;
constexpr size_t kValuesRead = 28;

juce::Rectangle<int> openAndClose()
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
    FuzzHarness::require(editor != nullptr, "the editor opens");
    const auto bounds = editor->getLocalBounds();
    editor.reset();
    processor->m_State.TakeUpdateCodes();
    FuzzHarness::backend().clearRecords();
    return bounds;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzHarness::start();
    processor = new TervixAudioProcessor();
    FileMan::setting_LTWHFile().deleteFile();
    lastClosed = new juce::Rectangle<int>(openAndClose());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = FileMan::setting_LTWHFile();
    FuzzHarness::writeInput(file, data, size);
    const auto bounds = openAndClose();

    FuzzHarness::require(! bounds.isEmpty(), "the editor has a size");
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        FuzzHarness::require(bounds.getWidth() <= display->totalArea.getWidth()
                                 && bounds.getHeight() <= display->totalArea.getHeight(),
                             "the editor fits the display");
    if (size < kValuesRead)
        FuzzHarness::require(bounds == *lastClosed, "a short file is not used");
    *lastClosed = bounds;
    FuzzHarness::require(file.getSize() == 100, "closing writes a whole record");
    return 0;
}
