#include <gtest/gtest.h>

#include "DesktopUser.h"
#include "PluginHost.h"
#include "BundleProbes.h"
#include "support/ParamGolden.h"
#include "support/Wait.h"

#include <atomic>
#include <functional>
#include <optional>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

// The instrument edition's editor in JUCE's VST3 hosting on the test display, used as a person
// uses it: the pointer and the keys moved through the X server with xdotool, judged by what the
// simulated instrument received, what the host saw and what the screen shows.
namespace
{
// Before any bundle is loaded in this process: the product then offers the simulated instrument.
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

juce::File geometryFile() { return settingsFile("zad12ltwh.dat"); }

// The width and height of the geometry file's window (its third and fourth values).
juce::Point<int> savedSize()
{
    juce::MemoryBlock record;
    if (! geometryFile().loadFileAsData(record) || record.getSize() < 8)
        return {};
    const auto* b = static_cast<const juce::uint8*>(record.getData());
    return { (b[4] << 8) | b[5], (b[6] << 8) | b[7] };
}

size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Host-side gestures and changes, from whichever thread the hosting reports them.
struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        const juce::ScopedLock sl(lock);
        changed[index] = value;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        const juce::ScopedLock sl(lock);
        ++begun[index];
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        const juce::ScopedLock sl(lock);
        ++ended[index];
    }

    juce::CriticalSection lock;
    std::map<int, float> changed;
    std::map<int, int> begun, ended;
};

class EditorHostUser : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        ASSERT_TRUE(DesktopUser::threadsReady());
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";
        if (! DesktopUser::available())
            GTEST_SKIP() << "xdotool is not installed (scripts/setup.sh installs it)";
        saveSimulatedPortChoice(false);
        geometryFile().deleteFile();

        m_Loaded = loadPlugin(Edition::instrument);
        ASSERT_NE(m_Loaded.instance, nullptr) << m_Loaded.error;
        m_Loaded.instance->prepareToPlay(48000.0, 512);
        m_Probes = std::make_unique<BundleProbes>(Edition::instrument);
        ASSERT_TRUE(m_Probes->isAvailable()) << "the bundle does not show its simulated instrument";
    }

    void TearDown() override
    {
        m_Editor.reset();
        DesktopUser::pumpMessages(100);
        if (m_Loaded.instance != nullptr)
            m_Loaded.instance->releaseResources();
        m_Probes.reset();
        m_Loaded.instance.reset();
    }

    // Opens the editor on the desktop and waits for its first frame.
    DesktopUser::Window& openEditor()
    {
        m_Window.reset();
        m_Editor.reset(m_Loaded.instance->createEditorIfNeeded());
        EXPECT_NE(m_Editor, nullptr);
        m_Editor->setTopLeftPosition(40, 40);
        m_Editor->addToDesktop(0);
        m_Editor->setVisible(true);
        m_Window = std::make_unique<DesktopUser::Window>(*m_Editor);
        EXPECT_TRUE(waitForDrawing()) << "the plug-in never drew";
        return *m_Window;
    }

    void closeEditor()
    {
        m_Window.reset();
        m_Editor.reset();
        DesktopUser::pumpMessages(100);
    }

    // True once the window has the editor's size and shows something other than the black of an
    // empty host window in its middle.
    bool waitForDrawing()
    {
        return Wait::until(
            [this] {
                const auto bounds = DesktopUser::windowBounds(m_Window->handle());
                const auto middle = m_Window->pixelAt(bounds.getCentre() - bounds.getPosition());
                return bounds.getWidth() == m_Editor->getWidth() && bounds.getHeight() == m_Editor->getHeight()
                       && middle.getAlpha() == 0xff && middle != juce::Colours::black;
            },
            15000, true);
    }

    // The plug-in's own component of type, shown in the editor's window: the first one for which
    // accept holds.
    std::optional<BundleProbes::Shown> find(const char* type,
                                            const std::function<bool(const BundleProbes::Shown&)>& accept = nullptr)
    {
        for (const auto& shown : m_Probes->windows())
            if (shown.isA(type) && (accept == nullptr || accept(shown)))
                return shown;
        return std::nullopt;
    }

    // Drags the resizer corner, found in the plug-in's component tree, by delta; true once host and
    // window have the new size.
    bool dragCorner(juce::Point<int> delta)
    {
        const auto corner = find("juce::ResizableCornerComponent");
        if (! corner.has_value())
            return false;
        const auto from = DesktopUser::toScreen(corner->window, corner->bounds.getCentre());
        const auto wanted = juce::Point<int>(m_Editor->getWidth(), m_Editor->getHeight()) + delta;
        if (! DesktopUser::dragOnScreen(from, from + delta))
            return false;
        return Wait::until([&] { return m_Editor->getWidth() == wanted.x && m_Editor->getHeight() == wanted.y; }, 5000,
                           true)
               && waitForDrawing();
    }

    juce::AudioPluginInstance& instance() { return *m_Loaded.instance; }

    LoadedPlugin m_Loaded;
    std::unique_ptr<BundleProbes> m_Probes;
    std::unique_ptr<juce::AudioProcessorEditor> m_Editor;
    std::unique_ptr<DesktopUser::Window> m_Window;
    const DesktopUser::XErrorLog m_XErrors;
};
} // namespace

// The harness on the one control every window has: the resizer corner, dragged by the pointer,
// resizes the plug-in and the host's window with it; the size is written when the editor closes and
// comes back when it opens again.
TEST_F(EditorHostUser, CornerDraggedByThePointerResizesAndTheSizeComesBack)
{
    auto& window = openEditor();
    ASSERT_EQ(m_Editor->getWidth(), 1200);
    ASSERT_EQ(m_Editor->getHeight(), 730);
    EXPECT_EQ(window.toScreen({ 1200, 730 }), juce::Point<int>(1240, 770)) << "the editor sits at 40, 40 on the screen";
    const auto corner = find("juce::ResizableCornerComponent");
    ASSERT_TRUE(corner.has_value()) << "the plug-in's component tree";
    EXPECT_EQ(corner->bounds, juce::Rectangle<int>(1178, 708, 22, 22));
    EXPECT_EQ(DesktopUser::toScreen(corner->window, corner->bounds.getBottomRight()), juce::Point<int>(1240, 770));

    ASSERT_TRUE(dragCorner({ -200, -100 }));
    EXPECT_EQ(DesktopUser::windowBounds(window.handle()).getWidth(), 1000);
    EXPECT_EQ(DesktopUser::windowBounds(window.handle()).getHeight(), 630);

    closeEditor();
    EXPECT_EQ(savedSize(), juce::Point<int>(1000, 630));

    openEditor();
    EXPECT_EQ(m_Editor->getWidth(), 1000);
    EXPECT_EQ(m_Editor->getHeight(), 630);
    ASSERT_TRUE(dragCorner({ 150, 60 }));
    closeEditor();
    EXPECT_EQ(savedSize(), juce::Point<int>(1150, 690));
}

// Twenty openings and closings while the instrument sends edits from its panel and the host
// automates parameters from another thread, its audio running on a third: nothing falls over, the
// process does not grow from cycle to cycle, no window is left behind, and every opening restores
// the size the previous closing saved (the corner is dragged now and then to change it).
TEST_F(EditorHostUser, TwentyOpeningsWhileTheInstrumentAndTheHostEditStaySteady)
{
    std::vector<GoldenRow> edited;
    for (const auto& row : loadParamGolden(TERVIX_PARAM_GOLDEN))
        if (row.id < 512 && row.nrpn >= 0 && row.nrpn < 512 && row.host < 618 && row.max > 0)
            edited.push_back(row);
    ASSERT_GT(edited.size(), 100u);
    const auto own = ownParameters(instance());
    ASSERT_EQ(own.size(), 882u);

    HostLog host;
    instance().addListener(&host);
    size_t forwarded = 0;
    std::atomic<bool> stop { false };
    std::atomic<int> instrumentEdits { 0 }, hostEdits { 0 }, blocks { 0 };
    std::thread panel([&] {
        juce::Random random(12);
        while (! stop)
        {
            const auto& row = edited[(size_t) random.nextInt((int) edited.size())];
            const bool layerB = random.nextBool();
            m_Probes->sendNrpn(1, row.nrpn + (layerB ? 512 : 0), random.nextInt(row.max + 1));
            ++instrumentEdits;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    std::thread automation([&] {
        juce::Random random(21);
        while (! stop)
        {
            const auto& row = edited[(size_t) random.nextInt((int) edited.size())];
            own.at(row.host)->setValue(random.nextFloat());
            ++hostEdits;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        while (! stop)
        {
            buffer.clear();
            midi.clear();
            instance().processBlock(buffer, midi);
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    constexpr int kCycles = 20;
    std::vector<size_t> resident;
    std::vector<int> windows;
    juce::Point<int> expected(1200, 730);
    for (int cycle = 1; cycle <= kCycles; ++cycle)
    {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        openEditor();
        EXPECT_EQ(juce::Point<int>(m_Editor->getWidth(), m_Editor->getHeight()), expected);
        if (cycle % 5 == 3)
        {
            const juce::Point<int> delta(cycle % 2 == 0 ? 30 : -40, cycle % 2 == 0 ? 12 : -16);
            EXPECT_TRUE(dragCorner(delta));
            expected += delta;
        }
        else
        {
            DesktopUser::pumpMessages(150);
        }
        closeEditor();
        EXPECT_EQ(savedSize(), expected);
        forwarded += m_Probes->receivedNrpns().size();
        m_Probes->clearLog();
        resident.push_back(residentBytes());
        windows.push_back(DesktopUser::topLevelWindowCount());
        if (HasFatalFailure())
            break;
    }
    stop = true;
    panel.join();
    automation.join();
    audio.join();

    // The instrument's edits reached the host as gestures, each one ended once the edits stopped;
    // the host's reached the instrument.
    const auto allEnded = [&] {
        const juce::ScopedLock sl(host.lock);
        return host.begun == host.ended;
    };
    EXPECT_TRUE(Wait::until(allEnded, 5000, true)) << "a gesture the host saw begin never ended";
    {
        const juce::ScopedLock sl(host.lock);
        EXPECT_GT(host.changed.size(), 100u);
        EXPECT_GT(host.begun.size(), 100u);
    }
    EXPECT_GT(forwarded, 100u) << "NRPNs of the host's automation at the instrument";
    instance().removeListener(&host);

    ASSERT_EQ(resident.size(), (size_t) kCycles);
    EXPECT_GT(instrumentEdits.load(), 500);
    EXPECT_GT(hostEdits.load(), 500);
    EXPECT_GT(blocks.load(), 100);
    for (int k = 0; k < kCycles; ++k)
        std::printf("cycle %2d: resident %.1f MB, top-level windows %d\n", k + 1, resident[(size_t) k] / 1048576.0,
                    windows[(size_t) k]);
    // A window that stayed behind would hold its images and children: several megabytes a cycle.
    const double growth = (double) resident[kCycles - 1] - (double) resident[4];
    EXPECT_LT(growth, 24.0 * 1048576.0) << "cycles 5 to 20 grew by " << growth / 1048576.0 << " MB";
    for (int k = 1; k < kCycles; ++k)
        EXPECT_EQ(windows[(size_t) k], windows[0]) << "after cycle " << k + 1;
}
