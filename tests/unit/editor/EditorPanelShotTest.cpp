// Pictures of the whole editor panel at 1200 x 710, to be looked at: factory programs at scale
// 1.0, the panel zoomed to 0.6 and 1.5, and a flash view open.

#include "support/ControlFixture.h"

#include "editor/EditorPanel.h"
#include "editor/GroupClass.h"
#include "editor/GroupImg.h"
#include "resources/ImageSet.h"
#include "widgets/ScaledImageCache.h"

namespace
{
juce::File artefactDir()
{
    // An "artefacts" folder beside the test executable, created if missing.
    auto dir = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                   .getParentDirectory()
                   .getChildFile("artefacts");
    dir.createDirectory();
    return dir;
}

// For its lifetime every monitor-area query from EditorPanel returns the given rectangle; the
// destructor passes an empty function.
struct ScopedMonitor
{
    explicit ScopedMonitor(juce::Rectangle<int> area)
    {
        EditorPanel::setMonitorAreaSource([area](const juce::Component&) { return area; });
    }
    ~ScopedMonitor() { EditorPanel::setMonitorAreaSource({}); }
};

class EditorPanelShot : public ControlFixture
{
public:
    EditorPanelShot()
    {
        // The names are loaded in the same order as the four knob image slots; slots already valid
        // in the shared state are kept.
        const char* const names[] = { "knobDialX", "knob_indicators_blank", "knob_indicators_minus_zero_plus",
                                      "knob_indicators_shapes" };
        for (int i = 0; i < 4; ++i)
            if (! state().m_KnobImages[i].isValid())
                state().m_KnobImages[i] = ImageSet::get(names[i]);
        panel = std::make_unique<EditorPanel>(m_Processor.get());
        panel->setBounds(0, 0, 1200, 710);
    }

    ~EditorPanelShot() override
    {
        panel.reset();
        // The drawn image pieces are kept process-wide; let them go before JUCE shuts down.
        ScaledImageCache::clear();
    }

    void show(int program)
    {
        // Programs are numbered bank * 99 + slot, so 4 * 99 + 17 is bank 4, slot 17.
        state().PROGRAM_MESSAGE(program, false, false);
        panel->PROGRAM_EDIT();
    }

    // Writes the panel's picture; the picture must not be blank below the top bar.
    juce::Image write(const juce::String& name)
    {
        // Takes the snapshot at scale 1.0, including child components.
        const auto image = panel->createComponentSnapshot(panel->getLocalBounds(), true, 1.0f);
        const auto file = artefactDir().getChildFile(name);
        // juce::FileOutputStream appends to an existing file, so the old picture is deleted first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        // EXPECT rather than ASSERT, so the image is still returned and checked by the caller when
        // writing fails.
        EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out)) << name;
        return image;
    }

    std::unique_ptr<EditorPanel> panel;
};

// Share of pixels in a band that differ from pure black.
double inkIn(const juce::Image& image, juce::Rectangle<int> area)
{
    int ink = 0, all = 0;
    // Samples every second pixel in each direction, a quarter of the area; a pixel counts when its
    // brightness is above 0.05.
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
        {
            ++all;
            if (image.getPixelAt(x, y).getBrightness() > 0.05f)
                ++ink;
        }
    // An empty area gives 0.0 instead of dividing by zero.
    return all == 0 ? 0.0 : (double) ink / all;
}
} // namespace

TEST_F(EditorPanelShot, FactoryProgramsAtFullScale)
{
    // File names count banks and slots from 1 beyond bank 4, so 4 * 99 + 0 is F1P1 and 7 * 99 + 98
    // is F4P99; the section is passed to ArrangeMe.
    const struct { int program; int section; const char* file; } shots[] = {
        { 4 * 99 + 0, 1, "editor-panel-F1P1-osc.png" },
        { 4 * 99 + 17, 3, "editor-panel-F1P18-filters.png" },
        { 5 * 99 + 42, 6, "editor-panel-F2P43-delay.png" },
        { 6 * 99 + 63, 7, "editor-panel-F3P64-lfo.png" },
        { 7 * 99 + 10, 10, "editor-panel-F4P11-mods.png" },
        { 7 * 99 + 98, 11, "editor-panel-F4P99-arp.png" },
    };
    for (const auto& s : shots)
    {
        show(s.program);
        panel->ArrangeMe(s.section);
        const auto image = write(s.file);
        // Both layer rows carry their sections.
        EXPECT_GT(inkIn(image, { 0, 60, 600, 300 }), 0.3) << s.file;
        EXPECT_GT(inkIn(image, { 0, 380, 600, 300 }), 0.3) << s.file;
    }
}

TEST_F(EditorPanelShot, ZoomedOutAndIn)
{
    show(4 * 99 + 5);
    for (float s : { 0.6f, 1.5f })
    {
        // ArrangeMe runs after each ScaleMe so the picture shows the layout for the new scale.
        panel->ScaleMe(s);
        panel->ArrangeMe(1);
        const auto image = write(s < 1.0f ? "editor-panel-scale-0.6.png" : "editor-panel-scale-1.5.png");
        EXPECT_GT(inkIn(image, { 0, 60, 500, 150 }), 0.3);
    }
    panel->ScaleMe(0.6f);
    panel->ArrangeMe(7);
    write("editor-panel-scale-0.6-lfo.png");
}

TEST_F(EditorPanelShot, FlashViewOpen)
{
    // A fixed 1920 x 1080 monitor keeps the flash layout independent of the screens on the test
    // machine.
    ScopedMonitor monitor({ 0, 0, 1920, 1080 });
    show(5 * 99 + 3);
    panel->ScaleMe(0.5f);
    panel->ArrangeMe(1);
    // Taken before the flash opens, so the brightness at the same pixel can be compared
    // afterwards.
    const auto before = panel->createComponentSnapshot(panel->getLocalBounds(), true, 1.0f);
    panel->showFlash(panel->Group(0, 3));
    // Animations are cancelled with components moved to their end positions, and the flash mark's
    // timer step is run once by hand, so the picture shows the final state without waiting.
    panel->m_Animator->cancelAllAnimations(true);
    panel->m_FlashMark->timerCallback();
    const auto image = write("editor-panel-flash-lpf.png");
    // The curtains darken what lies around the enlarged group: the "BANKS" button, for one.
    const float lit = before.getPixelAt(280, 10).getBrightness();
    EXPECT_GT(lit, 0.5f);
    // Brightness should drop by the factor 1 - 0x77 / 255 = 136 / 255, about 0.53: a lit value of
    // 0.8 should read about 0.43, within 0.05.
    EXPECT_NEAR(image.getPixelAt(280, 10).getBrightness(), lit * (1.0f - 0x77 / 255.0f), 0.05f);
    const auto g = panel->Group(0, 3)->getBounds();
    // The enlarged group itself, inset by 10 pixels, must still be drawn.
    EXPECT_GT(inkIn(image, g.reduced(10)), 0.3);

    // The first flash is closed before the panel is rescaled to 1.0 and a second group is flashed.
    panel->hideFlash();
    panel->ScaleMe(1.0f);
    panel->ArrangeMe(1);
    panel->showFlash(panel->Group(0, 15));
    panel->m_Animator->cancelAllAnimations(true);
    panel->m_FlashMark->timerCallback();
    write("editor-panel-flash-abmode.png");
}
