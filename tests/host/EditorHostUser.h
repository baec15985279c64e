#pragma once

// The instrument edition's editor in JUCE's VST3 hosting on the test display, opened and used as a
// person uses it (the pointer and the keys moved through the X server with xdotool), with the
// plug-in's component tree read through the bundle's probes.

#include <gtest/gtest.h>

#include "BundleProbes.h"
#include "DesktopUser.h"
#include "PluginHost.h"
#include "support/ParamGolden.h"
#include "support/Wait.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

// Before any bundle is loaded in this process: the product then offers the simulated instrument.
inline const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

inline juce::File geometryFile() { return settingsFile("zad12ltwh.dat"); }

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
        m_Window.reset();
        DesktopUser::closeEditor(m_Editor);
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
        DesktopUser::closeEditor(m_Editor);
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
        const bool placed = Wait::until(
            [&] {
                corner = find("juce::ResizableCornerComponent");
                return corner.has_value()
                       && corner->bounds.getBottomRight() == juce::Point<int>(m_Editor->getWidth(), m_Editor->getHeight());
            },
            5000, true);
        if (! placed)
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

    // Waits, the message loop running, until the control of id shows value.
    bool waitForShown(int id, int value)
    {
        return Wait::until(
            [&] {
                const auto c = control(id);
                return c.has_value() && c->value == value;
            },
            5000, true);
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

    // What the window shows at a control's place.
    juce::Image pixelsOf(const BundleProbes::Shown& s) const { return DesktopUser::grabWindow(s.window, s.bounds); }

    LoadedPlugin m_Loaded;
    std::unique_ptr<BundleProbes> m_Probes;
    std::unique_ptr<juce::AudioProcessorEditor> m_Editor;
    std::unique_ptr<DesktopUser::Window> m_Window;
    const DesktopUser::XErrorLog m_XErrors;
};

