#include "Hosted.h"

#include "DesktopUser.h"
#include "support/Wait.h"

#include <atomic>
#include <memory>
#include <thread>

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

bool awaitHostDispatch()
{
    // The dispatcher's timer runs every 16 ms (startTimerHz (60)): one of 17 ms started now fires
    // after it.
    return Wait::timerTurns(17, 1, DesktopUser::kPatienceMs);
}

bool awaitPluginMessages(const BundleProbes& probes)
{
    if (! probes.isAvailable())
        return false;
    // Asked from another thread, the probe posts its question to the plug-in's message thread and
    // waits five seconds at most for the answer; the host's thread runs the plug-in's messages
    // meanwhile when the window is open. A window being drawn on a loaded machine may keep it
    // longer: the question then stays queued and another is asked behind it, until one comes back
    // in time. Each was asked after the call.
    struct Asking
    {
        std::atomic<bool> answered { false }, stop { false };
    };
    auto asking = std::make_shared<Asking>();
    std::thread asker([&probes, asking] {
        while (! asking->stop.load())
        {
            const auto asked = juce::Time::getMillisecondCounterHiRes();
            probes.windows();
            if (juce::Time::getMillisecondCounterHiRes() - asked < 5000.0)
            {
                asking->answered.store(true);
                return;
            }
        }
    });
    Wait::until([&] { return asking->answered.load(); }, 4 * DesktopUser::kPatienceMs, true);
    asking->stop.store(true);
    asker.join();
    return asking->answered.load();
}

bool awaitBeatWithoutWindow(Hosted& hosted, const BundleProbes& probes, const GoldenRow& row)
{
    auto* parameter = hosted.own.at(row.host);
    // Not what the instrument holds, nor what the plug-in holds or has told the host: the plug-in
    // takes a value the host hands back unchanged for the host's view, and sends nothing.
    const int inInstrument = instrumentByte(probes, row.id);
    const int inPlugin = editBufferByte(hosted.instance(), row.id);
    const int told = juce::roundToInt(parameter->getValue() * (float) row.max);
    int value = 0;
    while (value == inInstrument || value == told || value == inPlugin)
        ++value;
    if (value > row.max)
        return false;
    std::thread([&] {
        parameter->setValue((float) value / (float) row.max);
        hosted.block();
    }).join();
    return Wait::until([&] { return instrumentByte(probes, row.id) == value; }, DesktopUser::kPatienceMs, false)
           && awaitPluginMessages(probes);
}

bool awaitBeatWithWindow(Hosted& hosted, const BundleProbes& probes)
{
    constexpr int modWheel = 625;
    const auto shown = [&] {
        for (const auto& s : probes.windows())
            if (s.isA("WheelCnt") && s.kind == 0)
                return s.value;
        return -1;
    };
    auto* parameter = hosted.own.at(modWheel);
    const int was = shown();
    const int value = was == 127 || juce::roundToInt(parameter->getValue() * 127.0f) == 127 ? 0 : 127;
    // The first block makes the thread the plug-in's audio thread, whose update codes are queued
    // for the message thread without a lock; the value set before the second comes in that block.
    std::thread([&] {
        hosted.block();
        parameter->setValue((float) value / 127.0f);
        hosted.block();
    }).join();
    return Wait::until([&] { return shown() == value; }, DesktopUser::kPatienceMs, true) && awaitPluginMessages(probes);
}

int instrumentByte(const BundleProbes& probes, int id)
{
    const auto record = probes.editBuffer();
    return id >= 0 && (size_t) id < record.size() ? (int) record[(size_t) id] : -1;
}

bool instrumentHeardProgram(const BundleProbes& probes, int bank, int program)
{
    bool banked = false;
    for (const auto& m : probes.received())
    {
        if (m.isController() && m.getControllerNumber() == 32)
            banked = m.getControllerValue() == bank;
        else if (m.isProgramChange() && banked && m.getProgramChangeNumber() == program)
            return true;
    }
    return false;
}
