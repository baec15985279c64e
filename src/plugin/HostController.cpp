/*
 * Sits between JUCE's VST3 edit controller and the host's component handler. It records which
 * processor listener is the edit controller and keeps a counted reference to the handler. For a
 * host whose name marks it as taking no restart, it wraps the handler in a RestartFilter and
 * installs that filter on the controller. Listener, handler and host application may arrive in any
 * order, and each arrival calls FilterRestarts, which acts only once all of them are known. The
 * remaining methods read and write the controller's normalised parameter cache and ask the current
 * handler to make the host re-read it.
 */
#include "plugin/HostController.h"

#include "plugin/RestartFilter.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <cmath>
#include <cstring>

namespace
{
// Steinberg::Vst::IComponentHandler's interface id, spelled out: its FUID object is defined only in
// the wrapper's sources, which the tests do not link.
const Steinberg::TUID kComponentHandlerIid = INLINE_UID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
const Steinberg::TUID kHostApplicationIid = INLINE_UID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

// Shared by every instance. It stays null until SetHandlerLookup is called, and until then
// TellValuesChanged falls back to the handler handed over.
std::atomic<HostController::HandlerLookup> handlerLookup { nullptr };
} // namespace

HostController::HostController() = default;

HostController::~HostController()
{
    // The filter is dropped first, then the handler reference taken in SetComponentHandler.
    DropFilter();
    SetComponentHandler(nullptr);
}

void HostController::ListenerAdded(juce::AudioProcessorListener* listener)
{
    // Not referenced: the controller owns the processor, and lets go of it before it goes.
    if (auto* controller = dynamic_cast<Steinberg::Vst::IEditController*>(listener); controller != nullptr)
    {
        m_ControllerListener = listener;
        // This atomic copy is the one TellOutput reads on the audio thread.
        m_OutputListener.store(listener);
        m_Controller.store(controller);
        FilterRestarts();
    }
}

void HostController::ListenerRemoved(juce::AudioProcessorListener* listener)
{
    if (listener != nullptr && listener == m_ControllerListener)
    {
        DropFilter();
        m_Controller.store(nullptr);
        m_OutputListener.store(nullptr);
        m_ControllerListener = nullptr;
    }
}

void HostController::SetComponentHandler(Steinberg::FUnknown* handler)
{
    // A handler equal to the current one, or to the installed filter itself, is ignored, so the
    // filter is never wrapped in another filter.
    if (handler == m_Handler || (m_Filter != nullptr && handler == m_Filter))
        return;
    DropFilter();
    if (handler != nullptr)
        handler->addRef();
    if (m_Handler != nullptr)
        m_Handler->release();
    m_Handler = handler;
    FilterRestarts();
}

void HostController::FilterRestarts()
{
    auto* controller = m_Controller.load();
    // A filter is installed only for a host that takes no restart, with both controller and
    // handler known, and only once.
    if (! m_NoRestarts.load() || controller == nullptr || m_Handler == nullptr || m_Filter != nullptr)
        return;
    Steinberg::Vst::IComponentHandler* handler = nullptr;
    if (m_Handler->queryInterface(kComponentHandlerIid, reinterpret_cast<void**>(&handler)) != Steinberg::kResultOk
        || handler == nullptr)
        return;
    m_Filter = new RestartFilter(handler);
    // The reference that queryInterface added is given back once the filter is built.
    handler->release();
    // A hold asked for before the filter existed is applied to it now.
    if (m_ReReadsHeld)
        m_Filter->HoldBackReReads();
    controller->setComponentHandler(m_Filter);
}

void HostController::DropFilter()
{
    if (m_Filter == nullptr)
        return;
    // The controller keeps its own reference for as long as it uses the filter.
    m_Filter->release();
    m_Filter = nullptr;
}

void HostController::HoldBackReReads()
{
    m_ReReadsHeld = true;
    if (m_Filter != nullptr)
        m_Filter->HoldBackReReads();
}

bool HostController::SetCached(int id, double value, double tolerance)
{
    auto* controller = m_Controller.load();
    if (controller == nullptr)
        return false;
    const auto paramId = static_cast<Steinberg::Vst::ParamID>(id);
    const double cached = controller->getParamNormalized(paramId);
    // Nothing is written when the values lie within tolerance. For example, cached 0.50, value
    // 0.502 and tolerance 0.005 returns false.
    if (cached == value || std::abs(cached - value) <= tolerance)
        return false;
    // JUCE's wrapper passes the value on to the processor only when it differs from what the
    // processor gives, which it does not: the cache alone changes.
    controller->setParamNormalized(paramId, value);
    return true;
}

double HostController::Cached(int id) const
{
    auto* controller = m_Controller.load();
    return controller != nullptr ? controller->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id)) : -1.0;
}

int HostController::CachedProgram(int id, int programs) const
{
    auto* controller = m_Controller.load();
    if (controller == nullptr)
        return -1;
    // As JUCE's wrapper reads it.
    const double value = controller->getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id));
    // The value is scaled and clamped: 0.5 with 792 programs gives 396, and 1.0 gives 792, which
    // is clamped to 791.
    return juce::jlimit(0, programs - 1, static_cast<int>(value * programs));
}

void HostController::SetHostApplication(Steinberg::FUnknown* host)
{
    Steinberg::Vst::IHostApplication* application = nullptr;
    if (host == nullptr || host->queryInterface(kHostApplicationIid, reinterpret_cast<void**>(&application)) != Steinberg::kResultOk
        || application == nullptr)
        return;
    Steinberg::Vst::String128 name {};
    // Only a successful getName updates m_NoRestarts; otherwise the previous setting stays.
    if (application->getName(name) == Steinberg::kResultOk)
        m_NoRestarts.store(juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(name)))
                              .containsIgnoreCase("Ardour"));
    application->release();
    // A host now known to take no restart gets its filter at once if the controller and handler
    // are already there.
    FilterRestarts();
}

void HostController::TellOutput(juce::AudioProcessor& processor, int index, float value)
{
    // This is a plain atomic load, since it runs on the audio thread without JUCE's listener lock.
    if (auto* listener = m_OutputListener.load())
        listener->audioProcessorParameterChanged(&processor, index, value);
}

void HostController::SetHandlerLookup(HandlerLookup lookup) { handlerLookup.store(lookup); }

void HostController::TellValuesChanged()
{
    auto* controller = m_Controller.load();
    if (controller == nullptr)
        return;
    // A lookup, when set, takes precedence. If it finds no handler, nothing is told, even when one
    // was handed over.
    if (const auto lookup = handlerLookup.load())
    {
        if (auto* current = lookup(controller))
            current->restartComponent(Steinberg::Vst::kParamValuesChanged);
        return;
    }
    if (m_Handler == nullptr)
        return;
    // Without a lookup, the handler handed over is queried on each call, and the reference
    // queryInterface adds is given back after the restart.
    Steinberg::Vst::IComponentHandler* handler = nullptr;
    if (m_Handler->queryInterface(kComponentHandlerIid, reinterpret_cast<void**>(&handler)) != Steinberg::kResultOk
        || handler == nullptr)
        return;
    handler->restartComponent(Steinberg::Vst::kParamValuesChanged);
    handler->release();
}

Steinberg::tresult HostController::QueryProbe(const Steinberg::TUID iid, void** obj) const
{
    // Each probe id is built with INLINE_UID so that it compares in the same byte layout as the
    // iid passed in.
    const auto matches = [iid](const Steinberg::uint32 (&words)[4]) {
        const Steinberg::TUID probe = INLINE_UID(words[0], words[1], words[2], words[3]);
        return std::memcmp(probe, iid, sizeof(Steinberg::TUID)) == 0;
    };
    Steinberg::FUnknown* answer = nullptr;
    if (matches(kControllerProbeIid))
        answer = m_Controller.load();
    else if (matches(kHandlerProbeIid))
        answer = m_Filter != nullptr ? static_cast<Steinberg::FUnknown*>(m_Filter) : m_Handler;
    else
        return Steinberg::kNoInterface;
    // On kNoInterface, *obj is left as it was.
    if (answer == nullptr)
        return Steinberg::kNoInterface;
    // The caller owns the reference added here.
    answer->addRef();
    *obj = answer;
    return Steinberg::kResultOk;
}
