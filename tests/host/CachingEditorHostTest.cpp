#include <gtest/gtest.h>

#include "BundleProbes.h"
#include "DesktopUser.h"
#include "HostStates.h"
#include "LoopHosted.h"
#include "Hosted.h"
#include "support/ParamGolden.h"
#include "support/Wait.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// A host that caches every parameter's value as Qtractor does (rncbc/qtractor,
// src/qtractorVst3Plugin.cpp, src/qtractorPlugin.cpp): its cache refreshes only for a value it
// sets itself, for a value the plug-in reports (performEdit, which is also an undo step whose
// undo value is the cached one), and on a re-read (restartComponent), when it reads every value
// again after passing the plug-in's state through it; after a program it picks or a state it
// restores it stops refreshing. Its program picks (Track > Instrument) reach the plug-in from a
// worker thread (its MIDI sync thread), straight to the edit controller. With the plug-in's window
// never shown, a program picked (or "Program No." played, or a project reopened); then the
// plug-in's next turn on the host's thread (its window shown, or the project saved): the host's
// cache holds the plug-in's values, so its form shows them and an undo of a knob edit made after
// that puts the knob back where the program had it.
namespace
{
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

constexpr int kProgramNumber = 618;
constexpr Steinberg::Vst::ParamID kProgramParameter = 883;
const Steinberg::TUID kUnknownIid = INLINE_UID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
const Steinberg::TUID kComponentHandlerIid = INLINE_UID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
const Steinberg::TUID kComponentIid = INLINE_UID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

// The caching host's side of one plug-in: its handler, its cache of values, its undo history.
class CachingHost final : public Steinberg::Vst::IComponentHandler
{
public:
    // The plug-in's component and controller; set: how the host hands the plug-in a value it sets
    // (a form's edit, an undo); previous: the handler put back when the host goes.
    CachingHost(Steinberg::FUnknown* component, Steinberg::Vst::IEditController* controller,
                std::function<void(int, double)> set, Steinberg::Vst::IComponentHandler* previous)
        : m_Controller(controller), m_Set(std::move(set)), m_Previous(previous)
    {
        component->queryInterface(kComponentIid, reinterpret_cast<void**>(&m_Component));
        // As it first lists the parameters: every value read once.
        for (int index = 0; index < kProgramNumber; ++index)
            m_Cache[index] = m_Controller->getParamNormalized((Steinberg::Vst::ParamID) index);
        m_Controller->setComponentHandler(this);
    }
    // Through JUCE's hosting: the value goes to the plug-in as its parameter.
    explicit CachingHost(Hosted& hosted)
        : CachingHost(hosted.component, hosted.controller,
                      [&hosted](int index, double value) {
                          hosted.controller->setParamNormalized((Steinberg::Vst::ParamID) index, value);
                          hosted.own.at(index)->setValue((float) value);
                      },
                      hosted.counting)
    {
    }
    virtual ~CachingHost()
    {
        m_Controller->setComponentHandler(m_Previous);
        if (m_Component != nullptr)
            m_Component->release();
    }

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        const std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if ((int) id < kProgramNumber)
        {
            // An undo step: back to the value it held.
            m_Undo.push_back({ (int) id, m_Cache[(int) id] });
            m_Cache[(int) id] = value;
        }
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        if ((flags & Steinberg::Vst::kParamValuesChanged) == 0 || m_Restarting)
            return Steinberg::kResultOk;
        const std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Restarting = true;
        WriteStream state;
        if (m_Component != nullptr && m_Component->getState(&state) == Steinberg::kResultOk)
        {
            ReadStream back(state.data);
            m_Component->setState(&back);
        }
        for (int index = 0; index < kProgramNumber; ++index)
            m_Cache[index] = m_Controller->getParamNormalized((Steinberg::Vst::ParamID) index);
        m_Restarting = false;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (std::memcmp(iid, kComponentHandlerIid, sizeof(Steinberg::TUID)) == 0 || std::memcmp(iid, kUnknownIid, sizeof(Steinberg::TUID)) == 0)
        {
            *obj = static_cast<Steinberg::Vst::IComponentHandler*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Track > Instrument: the program, from its MIDI sync thread, straight to the controller.
    void pickFromWorker(int program)
    {
        std::thread([&] { m_Controller->setParamNormalized(kProgramParameter, program / 98.0); }).join();
    }

    // A value set in its form: an undo step back to the value it held.
    // The plug-in is called with the cache let go: it may re-read into it meanwhile.
    void edit(int index, double value)
    {
        {
            const std::lock_guard<std::recursive_mutex> lock(m_Lock);
            m_Undo.push_back({ index, m_Cache[index] });
            m_Cache[index] = value;
        }
        m_Set(index, value);
    }

    // Edit > Undo of the last edit: the cached value goes back to the plug-in, as the host sets it.
    bool undo()
    {
        Step step {};
        {
            const std::lock_guard<std::recursive_mutex> lock(m_Lock);
            if (m_Undo.empty())
                return false;
            step = m_Undo.back();
            m_Undo.pop_back();
            m_Cache[step.index] = step.value;
        }
        m_Set(step.index, step.value);
        return true;
    }

    double cached(int index)
    {
        const std::lock_guard<std::recursive_mutex> lock(m_Lock);
        return m_Cache[index];
    }

private:
    struct Step
    {
        int index;
        double value;
    };

    Steinberg::Vst::IEditController* const m_Controller;
    const std::function<void(int, double)> m_Set;
    Steinberg::Vst::IComponentHandler* const m_Previous;
    Steinberg::Vst::IComponent* m_Component = nullptr;
    std::recursive_mutex m_Lock;
    std::map<int, double> m_Cache;
    std::vector<Step> m_Undo;
    bool m_Restarting = false;
};

class CachingEditorHost : public ::testing::TestWithParam<Edition>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        ASSERT_TRUE(DesktopUser::threadsReady());
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";
        saveSimulatedPortChoice(false);
        m_Values = hostTable();
        for (const auto& row : loadParamGolden(TERVIX_PARAM_GOLDEN))
            if (row.host >= 0 && row.host < kProgramNumber)
                m_Table[row.host] = { row.id, row.max, row.nrpn };
        ASSERT_EQ(m_Table.size(), (size_t) kProgramNumber);
    }

    // What the plug-in holds of host parameters 0-617.
    std::vector<double> plugin(Hosted& hosted) { return soundValues(hosted.instance(), m_Values); }

    // Host parameters whose cached value lies more than half a step from the plug-in's.
    std::vector<int> stale(CachingHost& host, Hosted& hosted) { return stale([&](int index) { return host.cached(index); }, plugin(hosted)); }
    std::vector<int> stale(const std::function<double(int)>& cached, const std::vector<double>& now)
    {
        std::vector<int> differing;
        for (const auto& [index, row] : m_Table)
            if (std::abs(cached(index) - now[(size_t) index]) > 0.5 / row.max + 1.0e-6)
                differing.push_back(index);
        return differing;
    }

    struct Row
    {
        int id, max, nrpn;
    };
    std::map<int, Row> m_Table;
    std::map<int, std::pair<int, int>> m_Values;
    const DesktopUser::XErrorLog m_XErrors;
};

} // namespace

TEST_P(CachingEditorHost, AfterThePluginsNextTurnOnTheHostsThreadTheHostHoldsItsValuesAndUndoesToThem)
{
    enum class Move { pick, lane, reopened };
    enum class Turn { window, save };
    for (const auto move : { Move::pick, Move::lane, Move::reopened })
        for (const auto turn : { Turn::window, Turn::save })
        {
            SCOPED_TRACE(std::string(move == Move::pick ? "a program picked from a worker thread"
                                     : move == Move::lane ? "\"Program No.\" played"
                                                          : "a project reopened")
                         + (turn == Turn::window ? ", then the window shown" : ", then the project saved"));
            Hosted hosted(GetParam());
            ASSERT_TRUE(hosted.ready()) << hosted.loaded.error;
            const BundleProbes probes(GetParam());
            ASSERT_TRUE(probes.isAvailable());
            hosted.block();
            // What the new instance posted to its message thread as it started has run.
            ASSERT_TRUE(awaitPluginMessages(probes));
            CachingHost host(hosted);

            // The window never shown: the sound moved by the host.
            const auto fresh = plugin(hosted);
            if (move == Move::pick)
            {
                // Each pick is taken on the worker's thread; what it posted to the plug-in's own
                // thread has run before the next.
                for (const int program : { 3, 12, 3 })
                {
                    host.pickFromWorker(program);
                    hosted.block();
                    ASSERT_TRUE(awaitPluginMessages(probes));
                }
            }
            else if (move == Move::lane)
            {
                for (const int number : { 2 * 99 + 3, 4 * 99 + 50 })
                    std::thread([&] {
                        hosted.own.at(kProgramNumber)->setValue(number / 791.0f);
                        hosted.block();
                    }).join();
                // The last number has reached the plug-in, which sends the program on to the
                // instrument; the hosting has handed the numbers to the controller too, and what
                // they posted to the plug-in has run.
                ASSERT_TRUE(Wait::until([&] { return instrumentHeardProgram(probes, 4, 50); }, DesktopUser::kPatienceMs,
                                        true));
                ASSERT_TRUE(awaitHostDispatch());
                ASSERT_TRUE(awaitPluginMessages(probes));
            }
            else
            {
                Hosted saving(GetParam());
                ASSERT_TRUE(saving.ready());
                saving.instance().setCurrentProgram(21);
                juce::MemoryBlock project;
                saving.instance().getStateInformation(project);
                Steinberg::Vst::IComponent* component = nullptr;
                ASSERT_EQ(hosted.component->queryInterface(kComponentIid, reinterpret_cast<void**>(&component)), Steinberg::kResultOk);
                const auto state = componentStateOf(project);
                ReadStream stream(state);
                component->setState(&stream);
                component->release();
                // What the state posted to the plug-in's message thread has run.
                ASSERT_TRUE(awaitPluginMessages(probes));
            }
            const auto sound = plugin(hosted);
            ASSERT_NE(sound, fresh) << "the host moved the sound";

            // The plug-in's next turn on the host's thread.
            std::unique_ptr<juce::AudioProcessorEditor> editor;
            const auto showWindow = [&] {
                editor.reset(hosted.instance().createEditorIfNeeded());
                if (editor == nullptr)
                    return false;
                editor->addToDesktop(0);
                editor->setVisible(true);
                // What the opening posted to the plug-in has run.
                return awaitPluginMessages(probes);
            };
            if (turn == Turn::window)
            {
                ASSERT_TRUE(showWindow());
            }
            else
            {
                juce::MemoryBlock saved;
                hosted.instance().getStateInformation(saved);
            }
            // Until the turn has brought the host the plug-in's values, read from the host's cache
            // alone: a state read would be another turn.
            Wait::until([&] { return stale([&](int index) { return host.cached(index); }, sound).empty(); },
                        DesktopUser::kPatienceMs, true);
            EXPECT_EQ(listed(stale(host, hosted)), listed({})) << "the host's form shows the plug-in's values";

            // A knob edited (on the instrument, which the plug-in reports as the musician's edit),
            // then undone: back to the program's value.
            int knob = -1;
            for (const auto& [index, row] : m_Table)
                if (knob < 0 && row.nrpn >= 0 && row.max >= 3 && std::abs(sound[(size_t) index] - fresh[(size_t) index]) > 0.5 / row.max)
                    knob = index;
            ASSERT_GE(knob, 0);
            const auto& row = m_Table.at(knob);
            const int edited = juce::roundToInt(sound[(size_t) knob] * row.max) == row.max ? 0 : row.max;
            // Reports reach the host from its thread once it runs the plug-in's messages.
            if (turn == Turn::save)
            {
                ASSERT_TRUE(showWindow());
            }
            ASSERT_TRUE(probes.sendNrpn(1, row.nrpn, edited));
            ASSERT_TRUE(Wait::until([&] { return std::abs(host.cached(knob) - edited / (double) row.max) < 1.0e-6; },
                                    DesktopUser::kPatienceMs, true))
                << "the edit reached the host";
            ASSERT_TRUE(host.undo());
            hosted.block();
            // The plug-in sends the value the undo set on to the instrument; what that posted to
            // the plug-in has run.
            const int undone = juce::roundToInt(host.cached(knob) * row.max);
            EXPECT_TRUE(Wait::until([&] { return instrumentByte(probes, row.id) == undone; }, DesktopUser::kPatienceMs,
                                    true))
                << "the undo reached the instrument";
            EXPECT_TRUE(awaitPluginMessages(probes));
            EXPECT_NEAR(plugin(hosted)[(size_t) knob], sound[(size_t) knob], 0.5 / row.max)
                << "the undo put knob " << knob << " back to the program's value, not to " << fresh[(size_t) knob];
            if (editor != nullptr)
                DesktopUser::closeEditor(editor);
            // Lets the host's loop take what the closing stirred up before the instance goes;
            // nothing is checked after it.
            DesktopUser::pumpMessages(100);
        }
}

INSTANTIATE_TEST_SUITE_P(Editions, CachingEditorHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });

// Qtractor's way with the plug-in's window never opened: its context offers its run loop, it picks
// programs from a worker thread and caches every value. The loop's next turns bring its cache the
// picked program's values, so an edit made in its form and undone puts the program's value back.
class CachingLoopHost : public CachingEditorHost
{
};

TEST_P(CachingLoopHost, WithNoWindowTheLoopsNextTurnsBringTheHostThePickedProgram)
{
    LoopHosted hosted(GetParam());
    ASSERT_TRUE(hosted.ready());
    EXPECT_EQ(hosted.timers(), 1u) << "the plug-in asks the host's loop for turns";
    {
        CachingHost host(
            hosted.component, hosted.controller,
            [&](int index, double value) { hosted.controller->setParamNormalized((Steinberg::Vst::ParamID) index, value); },
            nullptr);
        std::map<int, double> fresh;
        for (const auto& [index, row] : m_Table)
            fresh[index] = host.cached(index);

        for (const int program : { 3, 12, 3 })
            host.pickFromWorker(program);
        // Only the loop's turns run on the host's thread meanwhile: any host call there would show
        // the values itself.
        const auto moved = [&] {
            for (const auto& [index, row] : m_Table)
                if (std::abs(host.cached(index) - fresh[index]) > 0.5 / row.max)
                    return index;
            return -1;
        };
        // The picks have all landed: the turn that brings the host anything brings it everything.
        ASSERT_TRUE(Wait::until([&] {
            hosted.turn();
            return moved() >= 0;
        }, DesktopUser::kPatienceMs)) << "the loop's turns brought the host the picked program";
        std::map<int, double> seen;
        for (const auto& [index, row] : m_Table)
            seen[index] = host.cached(index);

        // Edited in the host's form, then undone.
        const int knob = moved();
        const auto& row = m_Table.at(knob);
        host.edit(knob, juce::roundToInt(seen[knob] * row.max) == row.max ? 0.0 : 1.0);
        ASSERT_TRUE(host.undo());

        const auto sound = soundValuesOf(hosted.state(), m_Values);
        ASSERT_FALSE(sound.empty());
        EXPECT_EQ(listed(stale([&](int index) { return seen[index]; }, sound)), listed({}))
            << "the host's cache held the picked program's values";
        EXPECT_NEAR(sound[(size_t) knob], seen[knob], 0.5 / row.max)
            << "the undo put knob " << knob << " back to the program's value, not to " << fresh[knob];
    }
    hosted.unload();
    EXPECT_EQ(hosted.timers(), 0u) << "the plug-in leaves the host's loop as it goes";
}

INSTANTIATE_TEST_SUITE_P(Editions, CachingLoopHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
