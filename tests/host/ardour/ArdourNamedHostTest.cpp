#include <gtest/gtest.h>

#include "BundleProbes.h"
#include "DesktopUser.h"
#include "HostStates.h"
#include "Hosted.h"
#include "support/Wait.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

// A host named Ardour, in JUCE's hosting: this executable's name holds "ardour", which JUCE's
// hosting gives the plug-in as the host's name. Ardour 7 processes a plug-in holding its process
// lock, which its audio thread only tries to take (VST3Plugin::connect_and_run), and holds that
// lock while it loads a program from its preset box or a preset of its own store
// (VST3Plugin::load_preset: set_program, or the component's state and then the controller's
// setComponentState). This host does the same on its own thread, with and without the plug-in's
// window, while its audio thread processes and selects programs ("Program No." and, for the
// instrument edition, program changes on its track) and the instrument sends programs and edits.
// Run under ThreadSanitizer in the host battery. Afterwards the host's view is the plug-in's.
namespace
{
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

constexpr int kHeader = 29;
constexpr int kRecord = 1024;
constexpr int kProgramNumber = 618;
// The parameter id JUCE's wrapper gives its own program parameter (after 882 and the bypass).
constexpr Steinberg::Vst::ParamID kProgramParameter = 883;
const Steinberg::TUID kComponentIid = INLINE_UID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

class ArdourNamedHost : public ::testing::TestWithParam<Edition>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        ASSERT_TRUE(DesktopUser::threadsReady());
        saveSimulatedPortChoice(false);
        m_Table = hostTable();
        ASSERT_EQ(m_Table.size(), (size_t) 624);
    }

    // Host parameters 0-617 whose value the controller holds lies more than half a step from the
    // plug-in's sound (a value the host set itself lies within it).
    std::vector<int> apart(Hosted& hosted)
    {
        const auto sound = soundValues(hosted.instance(), m_Table);
        if (sound.empty())
            return { -1 };
        std::vector<int> differing;
        for (int index = 0; index < kProgramNumber; ++index)
        {
            const auto held = hosted.controller->getParamNormalized((Steinberg::Vst::ParamID) index);
            if (std::abs(held - sound[(size_t) index]) > 0.5 / m_Table.at(index).second + 1.0e-4)
                differing.push_back(index);
        }
        return differing;
    }

    std::map<int, std::pair<int, int>> m_Table;
};

// Its audio thread: a block whenever it has the process lock, with a program selected now and then.
class AudioThread
{
public:
    // Blocks until the deadline (a time of getMillisecondCounterHiRes) or stop(): with the window
    // shown the host's thread drains the plug-in's messages until none is left, so an audio
    // thread selecting programs faster than a slowed window redraws them would hold it there.
    AudioThread(Hosted& hosted, std::mutex& processLock, bool instrument, double deadline)
        : m_Hosted(hosted), m_Lock(processLock), m_Instrument(instrument), m_Deadline(deadline),
          m_Thread([this] { run(); })
    {
    }
    ~AudioThread() { stop(); }

    void stop()
    {
        if (! m_Stop.exchange(true))
            m_Thread.join();
    }

    std::atomic<int> blocks { 0 }, missed { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> audio(2, 256);
        juce::MidiBuffer midi;
        for (int k = 0; ! m_Stop && juce::Time::getMillisecondCounterHiRes() < m_Deadline; ++k)
        {
            {
                const std::unique_lock<std::mutex> held(m_Lock, std::try_to_lock);
                if (! held.owns_lock())
                {
                    ++missed;
                }
                else
                {
                    if (k % 40 == 7)
                        m_Hosted.own.at(kProgramNumber)->setValue((float) ((k * 37) % 792) / 791.0f);
                    midi.clear();
                    if (m_Instrument && k % 60 == 31)
                        midi.addEvent(juce::MidiMessage::programChange(1, (k / 60) % 99), 0);
                    audio.clear();
                    m_Hosted.instance().processBlock(audio, midi);
                    ++blocks;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    Hosted& m_Hosted;
    std::mutex& m_Lock;
    const bool m_Instrument;
    const double m_Deadline;
    std::atomic<bool> m_Stop { false };
    std::thread m_Thread;
};
} // namespace

TEST_P(ArdourNamedHost, ProgramsPresetsAndTheInstrumentWhileItProcesses)
{
    for (const bool window : { false, true })
    {
        SCOPED_TRACE(window ? "the plug-in's window shown" : "the plug-in's window never shown");
        Hosted hosted(GetParam());
        ASSERT_TRUE(hosted.ready()) << hosted.loaded.error;
        const BundleProbes probes(GetParam());
        ASSERT_TRUE(probes.isAvailable());
        Steinberg::Vst::IComponent* component = nullptr;
        ASSERT_EQ(hosted.component->queryInterface(kComponentIid, reinterpret_cast<void**>(&component)), Steinberg::kResultOk);

        // Its presets: the plug-in's state with another sound each.
        juce::MemoryBlock hostState;
        hosted.instance().getStateInformation(hostState);
        std::vector<juce::MemoryBlock> presets;
        for (int p = 0; p < 3; ++p)
        {
            auto preset = componentStateOf(hostState);
            ASSERT_GT(preset.getSize(), (size_t) (kHeader + 100 * kRecord));
            auto* sound = static_cast<juce::uint8*>(preset.getData()) + kHeader + 99 * kRecord;
            for (int i = 0; i < 60; ++i)
                sound[i * 7] = (juce::uint8) ((i * 11 + p * 29) % 100);
            presets.push_back(preset);
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        if (window)
        {
            editor.reset(hosted.instance().createEditorIfNeeded());
            ASSERT_NE(editor, nullptr);
            editor->addToDesktop(0);
            editor->setVisible(true);
        }

        std::mutex processLock;
        const auto until = juce::Time::getMillisecondCounterHiRes() + 2500.0;
        AudioThread audio(hosted, processLock, GetParam() == Edition::instrument, until);
        for (int k = 0; juce::Time::getMillisecondCounterHiRes() < until; ++k)
        {
            switch (k % 4)
            {
                case 0:
                {
                    // A program from its preset box.
                    const std::lock_guard<std::mutex> held(processLock);
                    hosted.controller->setParamNormalized(kProgramParameter, (k % 99) / 98.0);
                    break;
                }
                case 1:
                {
                    // A preset of its own store.
                    const std::lock_guard<std::mutex> held(processLock);
                    const auto& preset = presets[(size_t) (k / 4) % presets.size()];
                    ReadStream forComponent(preset);
                    component->setState(&forComponent);
                    ReadStream forController(preset);
                    hosted.controller->setComponentState(&forController);
                    break;
                }
                case 2:
                    probes.sendProgramChange(1, k % 4, (k * 13) % 99);
                    break;
                default:
                    probes.sendNrpn(1, 3 + k % 40, k % 100);
                    break;
            }
            // The stress run's pace, the host's loop running between its calls; what is checked
            // afterwards is waited for.
            DesktopUser::pumpMessages(15);
        }
        audio.stop();
        EXPECT_GT(audio.blocks.load(), 50);

        // Settled: what the instrument sent has arrived, the window shows it, blocks hand the
        // host what moved. A sanitizer on a loaded machine may take a while to get there.
        std::string differing;
        // Each look reads the whole state: a block and 100 ms of the host's loop come between two.
        Wait::polled([&] { return (differing = listed(apart(hosted))) == "(0)"; }, 60000, [&] {
            hosted.block();
            DesktopUser::pumpMessages(100);
        });
        EXPECT_EQ(differing, "(0)") << "values apart from the plug-in's";
        if (editor != nullptr)
            DesktopUser::closeEditor(editor);
        component->release();
        // Lets the host's loop take what the closing stirred up before the instance goes; nothing
        // is checked after it.
        DesktopUser::pumpMessages(100);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, ArdourNamedHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
