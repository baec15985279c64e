#include "device/Edition.h"
#include "device/SystemMidiBackend.h"
#include "device/simulated/SimulatedProphet12.h"
#include "mainwindow/MainComp.h"
#include "plugin/PluginProcessor.h"

#include <cstring>

bool tervixIsControlEdition() noexcept { return CONTROL_EDITION != 0; }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The edition links every floor; it tells the editor shell which main window to build.
    MainComp::registerWithEditor();
    return new TervixAudioProcessor();
}

// The simulated instrument as seen from outside the bundle: a program that hosts the bundle can
// only reach it through these C functions (everything else stays hidden). They do nothing unless
// the simulation was asked for (TERVIX_SIMULATED_INSTRUMENT=1) and the instrument is running.
namespace
{
SimulatedProphet12* runningSimulator()
{
    auto* backend = SystemMidiBackend::getInstanceWithoutCreating();
    return backend != nullptr ? backend->getSimulator() : nullptr;
}
} // namespace

#define TERVIX_EXPORTED extern "C" __attribute__((visibility("default")))

// An edit or a program change made on the instrument's front panel, channel 1-16; 0 when no
// instrument runs.
TERVIX_EXPORTED int tervixSimulatorSendNrpn(int channel, int number, int value)
{
    auto* simulator = runningSimulator();
    if (simulator == nullptr)
        return 0;
    simulator->sendNrpn(channel, number, value);
    return 1;
}

TERVIX_EXPORTED int tervixSimulatorSendProgramChange(int channel, int bank, int program)
{
    auto* simulator = runningSimulator();
    if (simulator == nullptr)
        return 0;
    simulator->sendProgramChange(channel, bank, program);
    return 1;
}

// Copies at most size bytes of the instrument's edit buffer into out; its length, 0 when no
// instrument runs.
TERVIX_EXPORTED int tervixSimulatorEditBuffer(unsigned char* out, int size)
{
    auto* simulator = runningSimulator();
    if (simulator == nullptr || out == nullptr)
        return 0;
    const auto record = simulator->getEditBuffer();
    std::memcpy(out, record.getRawDataPointer(), (size_t) juce::jlimit(0, record.size(), size));
    return record.size();
}

// The channel messages the instrument received from the plug-in, oldest first, three bytes each
// (status, first and second data byte, 0 where a message has fewer): at most maxMessages into out;
// returns how many it holds.
TERVIX_EXPORTED int tervixSimulatorReceived(unsigned char* out, int maxMessages)
{
    auto* simulator = runningSimulator();
    if (simulator == nullptr)
        return 0;
    int count = 0;
    for (const auto& entry : simulator->getLog())
    {
        if (entry.isAnswer || entry.message.isSysEx())
            continue;
        if (out != nullptr && count < maxMessages)
        {
            const auto* raw = entry.message.getRawData();
            const int size = entry.message.getRawDataSize();
            for (int i = 0; i < 3; ++i)
                out[3 * count + i] = i < size ? raw[i] : 0;
        }
        ++count;
    }
    return count;
}

TERVIX_EXPORTED void tervixSimulatorClearLog()
{
    if (auto* simulator = runningSimulator())
        simulator->clearLog();
}
