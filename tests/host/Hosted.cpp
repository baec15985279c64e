#include "Hosted.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

namespace
{
// What the component answers for the tests (the plug-in's HostController spells them too), and the
// handler's interface id, spelled out: the SDK's objects for them are not linked here.
Steinberg::TUID kControllerProbeIid = INLINE_UID(0x54657276, 0x69784374, 0x726C5072, 0x6F626531);
Steinberg::TUID kHandlerProbeIid = INLINE_UID(0x54657276, 0x69784864, 0x6C725072, 0x6F626531);
Steinberg::TUID kComponentHandlerIid = INLINE_UID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
} // namespace

Hosted::Hosted(Edition edition) : loaded(loadPlugin(edition))
{
    if (loaded.instance == nullptr)
        return;
    loaded.instance->prepareToPlay(48000.0, 512);
    own = ownParameters(*loaded.instance);
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::FUnknown* component = nullptr;
    } visitor;
    loaded.instance->getExtensions(visitor);
    auto* component = visitor.component;
    Steinberg::FUnknown* handler = nullptr;

    if (component == nullptr
        || component->queryInterface(kControllerProbeIid, reinterpret_cast<void**>(&controller)) != Steinberg::kResultOk
        || component->queryInterface(kHandlerProbeIid, reinterpret_cast<void**>(&handler)) != Steinberg::kResultOk)
        return;
    handler->queryInterface(kComponentHandlerIid, reinterpret_cast<void**>(&original));
    handler->release();
    if (original == nullptr)
        return;
    counting = new CountingHandler(original);
    controller->setComponentHandler(counting);
    this->component = component;
}

Hosted::~Hosted()
{
    if (controller != nullptr)
    {
        if (original != nullptr)
            controller->setComponentHandler(original);
        controller->release();
    }
    if (counting != nullptr)
        counting->release();
    if (original != nullptr)
        original->release();
    if (loaded.instance != nullptr)
        loaded.instance->releaseResources();
}

void Hosted::block()
{
    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    instance().processBlock(audio, midi);
}
