#include "EditorHostFixture.h"

// Two instances of one edition, each with its window open, in one host whose run loop serves every
// window (JUCE's hosting, as Ardour and Qtractor do): when one window and its instance go, the
// other window still repaints what the gone one covered, takes a click, and tells the host of an
// edit made in it.
namespace
{
class TwoWindowsEditorHost : public EditorHostUser, public ::testing::WithParamInterface<Edition>
{
public:
    TwoWindowsEditorHost() : EditorHostUser(GetParam()) {}

    void TearDown() override
    {
        closeSecond();
        EditorHostUser::TearDown();
    }

    // A second instance of the edition, its window over the first one's lower right part.
    void openSecond(juce::Point<int> at)
    {
        auto loaded = loadPlugin(m_Edition);
        ASSERT_NE(loaded.instance, nullptr) << loaded.error;
        m_Second = std::move(loaded.instance);
        m_Second->prepareToPlay(48000.0, 512);
        m_SecondEditor.reset(m_Second->createEditorIfNeeded());
        ASSERT_NE(m_SecondEditor, nullptr);
        m_SecondEditor->setTopLeftPosition(at.x, at.y);
        m_SecondEditor->addToDesktop(0);
        m_SecondEditor->setVisible(true);
        // Both windows' top bars shown, the second's splash gone.
        EXPECT_TRUE(Wait::until([&] {
            int bars = 0;
            for (const auto& shown : m_Probes->windows())
                bars += shown.isA("AppBar") ? 1 : 0;
            return bars == 2 && ! find("AboutPanel").has_value();
        }, 15000, true)) << "the second window never came up";
    }

    void closeSecond()
    {
        DesktopUser::closeEditor(m_SecondEditor);
        // Lets the host's loop take what the closing stirred up before the instance goes; the
        // checks after it wait for what they check.
        DesktopUser::pumpMessages(100);
        if (m_Second != nullptr)
            m_Second->releaseResources();
        m_Second.reset();
    }

    std::unique_ptr<juce::AudioPluginInstance> m_Second;
    std::unique_ptr<juce::AudioProcessorEditor> m_SecondEditor;
};
} // namespace

TEST_P(TwoWindowsEditorHost, WhenOneWindowAndItsInstanceGoTheOtherWindowStillDrawsTakesClicksAndReportsEdits)
{
    const auto golden = goldenById();
    auto& window = openEditor();
    // The part of the first window the second will cover: knobs of the panel, drawn once (the
    // splash, which dims the whole window, is off the screen).
    const juce::Rectangle<int> covered(700, 440, 440, 220);
    const auto before = window.grab().getClippedImage(covered);
    const auto same = [](const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
    };

    openSecond(window.toScreen({ 640, 400 }));
    ASSERT_FALSE(HasFailure());
    // The screen shows the second window there, not what the first drew.
    ASSERT_TRUE(Wait::until([&] { return ! same(window.grab().getClippedImage(covered), before); },
                            kPatienceMs, true))
        << "the second window never covered the first";
    closeSecond();

    // Repaints what the second window covered.
    EXPECT_TRUE(Wait::until([&] { return same(window.grab().getClippedImage(covered), before); }, kPatienceMs, true))
        << "the window repainted what the gone one covered";

    // Reports an edit made in it to the host.
    HostLog host;
    instance().addListener(&host);
    const auto knob = editableKnob(golden, 0, 30);
    ASSERT_TRUE(knob.has_value());
    const int hostIndex = golden.at(knob->id).host;
    const auto centre = knob->bounds.getPosition() + juce::Point<int>(knob->bounds.getWidth() / 2, 28);
    const auto sentValues = [&] {
        juce::StringArray values;
        for (const auto& n : m_Probes->receivedNrpns())
            if (n.number == golden.at(knob->id).nrpn)
                values.add(juce::String(n.value));
        return values.joinIntoString(" ");
    };
    m_Probes->clearLog();
    const int turned = knob->value + 20;
    EXPECT_TRUE(window.drag(centre, centre - juce::Point<int>(0, 20), controlShows(knob->id, turned)))
        << "the knob followed the drag from " << knob->value << " to " << turned << ": it shows "
        << (control(knob->id).has_value() ? control(knob->id)->value : -1) << "; the instrument received "
        << sentValues();
    EXPECT_TRUE(Wait::until([&] {
        const juce::ScopedLock sl(host.lock);
        const auto changed = host.changed.find(hostIndex);
        return changed != host.changed.end()
               && std::abs(changed->second - turned / (float) golden.at(knob->id).max) < 0.5f / golden.at(knob->id).max;
    }, kPatienceMs, true)) << "the host heard of the edit";
    instance().removeListener(&host);

    // Takes a click: BANKS shows the bank page.
    const auto banks = find("HmsBut", [](const BundleProbes::Shown& s) { return s.name == "BANKS" && s.bounds.getY() < 54; });
    ASSERT_TRUE(banks.has_value());
    ASSERT_TRUE(window.click(banks->bounds.getCentre()));
    EXPECT_TRUE(Wait::until([&] { return find("BankComp").has_value(); }, kPatienceMs, true)) << "BANKS opened the bank page";
}

INSTANTIATE_TEST_SUITE_P(Editions, TwoWindowsEditorHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
