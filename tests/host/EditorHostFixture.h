#pragma once

// The hosted editor on the test display, used as a person uses it: the bundle loaded through
// JUCE's VST3 hosting with its simulated instrument, the editor opened on the desktop, the plug-in's
// components found through the bundle's probes. Shared by the end-to-end tests of the editor.

#include <gtest/gtest.h>

#include "DesktopUser.h"
#include "PluginHost.h"
#include "BundleProbes.h"
#include "MenuPicker.h"
#include "support/ParamGolden.h"
#include "support/Wait.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using DesktopUser::kPatienceMs;

// Before any bundle is loaded in this process: the product then offers the simulated instrument.
inline const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

inline juce::File geometryFile() { return settingsFile("zad12ltwh.dat"); }

// The parameter map's rows by parameter id.
inline std::map<int, GoldenRow> goldenById()
{
    std::map<int, GoldenRow> rows;
    for (const auto& row : loadParamGolden(TERVIX_PARAM_GOLDEN))
        rows[row.id] = row;
    return rows;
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

// The last NRPN of number the instrument received ({ 0, number, -1 } for none), once it is the one
// expected or the wait has given up.
inline BundleProbes::Nrpn lastNrpn(const BundleProbes& probes, const BundleProbes::Nrpn& expected)
{
    BundleProbes::Nrpn last { 0, expected.number, -1 };
    Wait::until(
        [&] {
            for (const auto& n : probes.receivedNrpns())
                if (n.number == expected.number)
                    last = n;
            return last == expected;
        },
        kPatienceMs, true);
    return last;
}

class EditorHostUser : public ::testing::Test
{
public:
    // savedPorts: the instrument's ports are saved as the port choice, so the plug-in starts
    // connected; otherwise there is no port file.
    explicit EditorHostUser(Edition edition = Edition::instrument, bool savedPorts = true)
        : m_Edition(edition), m_SavedPorts(savedPorts)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        ASSERT_TRUE(DesktopUser::threadsReady());
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";
        if (! DesktopUser::available())
            GTEST_SKIP() << "xdotool is not installed (scripts/setup.sh installs it)";
        if (m_SavedPorts)
            saveSimulatedPortChoice(false);
        else
            settingsFile("zad12plports.dat").deleteFile();
        geometryFile().deleteFile();
        loadInstance();
    }

    // Loads the bundle (again) into a new instance.
    void loadInstance()
    {
        m_Probes.reset();
        m_Loaded.instance.reset();
        m_Loaded = loadPlugin(m_Edition);
        ASSERT_NE(m_Loaded.instance, nullptr) << m_Loaded.error;
        m_Loaded.instance->prepareToPlay(48000.0, 512);
        m_Probes = std::make_unique<BundleProbes>(m_Edition);
        ASSERT_TRUE(m_Probes->isAvailable()) << "the bundle does not show its simulated instrument";
    }

    void TearDown() override
    {
        m_Window.reset();
        DesktopUser::closeEditor(m_Editor);
        // Lets the host's loop take what the closing stirred up before the instance goes; nothing
        // is checked after it.
        DesktopUser::pumpMessages(100);
        if (m_Loaded.instance != nullptr)
            m_Loaded.instance->releaseResources();
        m_Probes.reset();
        m_Loaded.instance.reset();
    }

    // Opens the editor on the desktop and waits for its first frame and, unless told otherwise,
    // until the start-up splash has closed itself and left the screen.
    DesktopUser::Window& openEditor(bool waitForSplash = true)
    {
        m_Window.reset();
        DesktopUser::closeEditor(m_Editor);
        m_Editor.reset(m_Loaded.instance->createEditorIfNeeded());
        EXPECT_NE(m_Editor, nullptr);
        m_Editor->setTopLeftPosition(40, 40);
        m_Editor->addToDesktop(0);
        m_Editor->setVisible(true);
        m_Window = std::make_unique<DesktopUser::Window>(*m_Editor);
        EXPECT_TRUE(waitForDrawing()) << "the plug-in never drew";
        if (waitForSplash)
        {
            EXPECT_TRUE(untilTreeShows([this] { return ! find("AboutPanel").has_value(); }))
                << "the splash never closed";
            EXPECT_TRUE(waitForSplashOffScreen()) << "the window still shows the splash";
        }
        return *m_Window;
    }

    // The splash dims the whole window, and the frame without it comes a moment after it has
    // closed: true once the editor panel's top bar shows its own colour (0xff141414, 0xff060606
    // while dimmed) beside the menu button. A window without the panel is not looked at.
    bool waitForSplashOffScreen()
    {
        const auto panel = find("EditorPanel");
        if (! panel.has_value())
            return true;
        const juce::Rectangle<int> corner(panel->bounds.getX() + 2, panel->bounds.getY() + 2, 1, 1);
        return Wait::until(
            [&] {
                const auto image = DesktopUser::grabWindow(panel->window, corner);
                return image.isValid() && image.getPixelAt(0, 0).getARGB() == 0xff141414u;
            },
            kPatienceMs, true);
    }

    // Lets the host's loop take what the closing stirred up. What the closing writes (the geometry
    // and library files) is written as the editor is deleted: no check after this depends on how
    // long the loop runs here.
    void closeEditor()
    {
        m_Window.reset();
        DesktopUser::closeEditor(m_Editor);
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

    // A wait on what the plug-in's component tree shows. Reading the whole tree costs far more than
    // a turn of the message loop, so it is read only every few turns: read back to back it would
    // take the time the loop needs to build and draw the window, more so on a loaded machine.
    bool untilTreeShows(const std::function<bool()>& done, int timeoutMs = kPatienceMs)
    {
        return Wait::polled(done, timeoutMs, [] { DesktopUser::pumpMessages(kTreeReadPauseMs); });
    }
    static constexpr int kTreeReadPauseMs = 20;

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
        // The plug-in lays itself out at the window's size a moment after the window has it: the
        // corner is taken once it sits in the window's bottom right.
        std::optional<BundleProbes::Shown> corner;
        const bool placed = untilTreeShows([&] {
            corner = find("juce::ResizableCornerComponent");
            return corner.has_value()
                   && corner->bounds.getBottomRight() == juce::Point<int>(m_Editor->getWidth(), m_Editor->getHeight());
        });
        if (! placed)
            return false;
        const auto from = DesktopUser::toScreen(corner->window, corner->bounds.getCentre());
        const auto wanted = juce::Point<int>(m_Editor->getWidth(), m_Editor->getHeight()) + delta;
        // The window follows the corner while it is held.
        return DesktopUser::dragOnScreen(
                   from, from + delta,
                   [&] { return m_Editor->getWidth() == wanted.x && m_Editor->getHeight() == wanted.y; })
               && waitForDrawing();
    }

    juce::AudioPluginInstance& instance() { return *m_Loaded.instance; }

    // Before a check that nothing came from the instrument. The instrument's cable and the
    // plug-in's way from it to the window keep their order: once a bend of the instrument's pitch
    // wheel on channel, sent now, shows on the window's wheel (centred again after it), the window
    // has taken everything the instrument sent before it.
    bool windowTookAllFromInstrument(int channel = 1)
    {
        const auto wheelShows = [this](int value) {
            return Wait::until(
                [&] {
                    const auto wheel = find("WheelCnt", [](const BundleProbes::Shown& s) { return s.kind == 1; });
                    return wheel.has_value() && wheel->value == value;
                },
                kPatienceMs, true);
        };
        return m_Probes->movePitchWheel(channel, 16383) && wheelShows(127) && m_Probes->movePitchWheel(channel, 8192)
               && wheelShows(64);
    }

    // Before a check that depends on the instrument having had everything the plug-in sent it. The
    // plug-in sends in the order it was asked: once the NRPN of a host change made now (to the
    // first parameter of layer A that host and instrument both know) has reached the instrument on
    // channel, so has everything sent before it.
    bool instrumentHasAllFromPlugin(int channel = 1)
    {
        for (const auto& [id, row] : goldenById())
        {
            if (id >= 512 || row.host >= 618 || row.nrpn < 0 || row.max <= 0)
                continue;
            auto* parameter = ownParameters(instance()).at(row.host);
            const int now = juce::roundToInt(parameter->getValue() * (float) row.max);
            const int next = now > 0 ? now - 1 : now + 1;
            parameter->setValue((float) next / (float) row.max);
            const BundleProbes::Nrpn sent { channel, row.nrpn, next };
            return lastNrpn(*m_Probes, sent) == sent;
        }
        return false;
    }

    // The plug-in's control of parameter id as shown now, if the editor has one.
    std::optional<BundleProbes::Shown> control(int id)
    {
        return find("HmsCont", [id](const BundleProbes::Shown& s) { return s.id == id; });
    }

    // Whole inside the editor's window, where a person sees it.
    bool inView(const BundleProbes::Shown& s) const
    {
        return juce::Rectangle<int>(0, 0, m_Editor->getWidth(), m_Editor->getHeight()).contains(s.bounds);
    }

    // How many controls of layer A's section group (by the parameters' group code) are in view.
    int groupControlsInView(const std::map<int, GoldenRow>& golden, int group)
    {
        int shown = 0;
        for (const auto& s : m_Probes->windows())
            if (s.isA("HmsCont") && s.id < 512 && golden.count(s.id) != 0 && golden.at(s.id).group == group && inView(s))
                ++shown;
        return shown;
    }

    // For a drag's release: the control of id shows value.
    std::function<bool()> controlShows(int id, int value)
    {
        return [this, id, value] {
            const auto c = control(id);
            return c.has_value() && c->value == value;
        };
    }

    // Waits, the message loop running, until the control of id shows value.
    bool waitForShown(int id, int value)
    {
        return Wait::until(
            [&] {
                const auto c = control(id);
                return c.has_value() && c->value == value;
            },
            kPatienceMs, true);
    }

    // A knob of layer (0 or 1) in view that the host and the instrument both know, with room for
    // above steps above its value.
    std::optional<BundleProbes::Shown> editableKnob(const std::map<int, GoldenRow>& golden, int layer, int above)
    {
        return find("HmsCont", [&](const BundleProbes::Shown& s) {
            const auto row = golden.find(s.id);
            return s.id / 512 == layer && s.kind == 3 && inView(s) && row != golden.end() && row->second.host < 618
                   && row->second.nrpn >= 0 && s.value >= 0 && s.value + above <= row->second.max;
        });
    }

    // The section group the panel shows enlarged, once it has landed: it travels for 200 ms to the
    // middle of the area between the top bar and the bars along the panel's bottom.
    std::optional<BundleProbes::Shown> landedFlashGroup()
    {
        const auto panel = find("EditorPanel");
        if (! panel.has_value())
            return std::nullopt;
        const int areaHeight = panel->bounds.getHeight() - 54 - 14;
        return find("GroupClass", [&](const BundleProbes::Shown& s) {
            const auto& b = s.bounds;
            return b.getX() == panel->bounds.getX() + (panel->bounds.getWidth() - b.getWidth()) / 2
                   && b.getY() == panel->bounds.getY() + 54 + (areaHeight - b.getHeight()) / 2;
        });
    }

    // What the window shows at a control's place.
    juce::Image pixelsOf(const BundleProbes::Shown& s) const { return DesktopUser::grabWindow(s.window, s.bounds); }

    const Edition m_Edition;
    const bool m_SavedPorts;
    LoadedPlugin m_Loaded;
    std::unique_ptr<BundleProbes> m_Probes;
    std::unique_ptr<juce::AudioProcessorEditor> m_Editor;
    std::unique_ptr<DesktopUser::Window> m_Window;
    const DesktopUser::XErrorLog m_XErrors;
};

// The steps of a long test, so that a hang shows where it is.
inline void step(const char* what) { std::fprintf(stderr, "-- %s\n", what); }

inline std::ostream& operator<<(std::ostream& out, const BundleProbes::Nrpn& n)
{
    return out << "NRPN " << n.number << " = " << n.value << " on channel " << n.channel;
}
