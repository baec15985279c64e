#include "EditorHostFixture.h"

// Both editions in one host process, each with its window open on the test display, on the one
// simulated instrument, used as a person uses them: whatever one window sends, the other keeps its
// link to the instrument, also after the other plug-in is deleted.
namespace
{
class BothEditionsEditorHost : public EditorHostUser
{
public:
    BothEditionsEditorHost() : EditorHostUser(Edition::instrument) {}

    void TearDown() override
    {
        closeOther();
        EditorHostUser::TearDown();
    }

    // The controller edition, loaded after the instrument edition, its window at the screen's right
    // edge, over the other's right side.
    void openOther(int screenRight)
    {
        auto loaded = loadPlugin(Edition::control);
        ASSERT_NE(loaded.instance, nullptr) << loaded.error;
        m_Other = std::move(loaded.instance);
        m_Other->prepareToPlay(48000.0, 512);
        m_OtherProbes = std::make_unique<BundleProbes>(Edition::control);
        ASSERT_TRUE(m_OtherProbes->isAvailable());
        m_OtherEditor.reset(m_Other->createEditorIfNeeded());
        ASSERT_NE(m_OtherEditor, nullptr);
        m_OtherEditor->setTopLeftPosition(screenRight - m_OtherEditor->getWidth(), 40);
        m_OtherEditor->addToDesktop(0);
        m_OtherEditor->setVisible(true);
        m_OtherWindow = std::make_unique<DesktopUser::Window>(*m_OtherEditor);
        EXPECT_TRUE(Wait::until([this] { return findIn(*m_OtherProbes, "AppBar").has_value()
                                                && ! findIn(*m_OtherProbes, "AboutPanel").has_value(); },
                                15000, true))
            << "the controller edition's window never came up";
    }

    // The screen is narrower than both windows: the controller edition's window goes over the
    // instrument edition's right side, and only what is left of it (returned) is clicked while both
    // are open.
    juce::Rectangle<int> openOtherBeside()
    {
        openOther(juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea.getRight());
        if (m_OtherEditor == nullptr)
            return {};
        return m_Editor->getLocalBounds().withRight(m_OtherEditor->getX() - m_Editor->getX());
    }

    void closeOther()
    {
        m_OtherWindow.reset();
        DesktopUser::closeEditor(m_OtherEditor);
        // Lets the host's loop take what the closing stirred up before the instance goes; the
        // checks after it wait for what they check.
        DesktopUser::pumpMessages(100);
        if (m_Other != nullptr)
            m_Other->releaseResources();
        m_OtherProbes.reset();
        m_Other.reset();
    }

    static std::optional<BundleProbes::Shown> findIn(const BundleProbes& probes, const char* type,
                                                     const std::function<bool(const BundleProbes::Shown&)>& accept = nullptr)
    {
        for (const auto& shown : probes.windows())
            if (shown.isA(type) && (accept == nullptr || accept(shown)))
                return shown;
        return std::nullopt;
    }

    // A knob of layer A, known to the host and the instrument, with room above its value.
    static bool editable(const BundleProbes::Shown& s, const std::map<int, GoldenRow>& golden)
    {
        const auto row = golden.find(s.id);
        return s.isA("HmsCont") && s.id < 512 && s.kind == 3 && row != golden.end() && row->second.host < 618
               && row->second.nrpn >= 0 && s.value >= 0 && s.value + 30 <= row->second.max;
    }

    // Such a knob of the window probes show, in view within size; id -1 for any.
    static std::optional<BundleProbes::Shown> knobIn(const BundleProbes& probes, const std::map<int, GoldenRow>& golden,
                                                     juce::Rectangle<int> size, int id = -1)
    {
        return findIn(probes, "HmsCont", [&](const BundleProbes::Shown& s) {
            return (id < 0 || s.id == id) && editable(s, golden) && size.contains(s.bounds);
        });
    }

    // Drags knob up by steps in window, whose plug-in probes show; the value it ends at.
    static int turn(DesktopUser::Window& window, const BundleProbes& probes, const BundleProbes::Shown& knob, int steps)
    {
        const auto centre = knob.bounds.getPosition() + juce::Point<int>(knob.bounds.getWidth() / 2, 28);
        const int value = knob.value + steps;
        EXPECT_TRUE(window.drag(centre, centre - juce::Point<int>(0, steps), [&] {
            const auto c = findIn(probes, "HmsCont", [&](const BundleProbes::Shown& s) { return s.id == knob.id; });
            return c.has_value() && c->value == value;
        })) << "the knob follows the drag to " << value;
        return value;
    }

    bool instrumentHolds(int id, int value)
    {
        return Wait::until([&] {
            const auto record = m_Probes->editBuffer();
            return (size_t) id < record.size() && record[(size_t) id] == value;
        }, kPatienceMs, true);
    }

    static bool shows(const BundleProbes& probes, int id, int value)
    {
        return Wait::until([&] {
            const auto c = findIn(probes, "HmsCont", [id](const BundleProbes::Shown& s) { return s.id == id; });
            return c.has_value() && c->value == value;
        }, kPatienceMs, true);
    }

    std::unique_ptr<juce::AudioPluginInstance> m_Other;
    std::unique_ptr<BundleProbes> m_OtherProbes;
    std::unique_ptr<juce::AudioProcessorEditor> m_OtherEditor;
    std::unique_ptr<DesktopUser::Window> m_OtherWindow;
};
} // namespace

TEST_F(BothEditionsEditorHost, EachWindowKeepsItsLinkWhateverTheOtherSends)
{
    const auto golden = goldenById();
    auto& window = openEditor();
    const auto uncovered = openOtherBeside();
    ASSERT_FALSE(HasFailure());
    const BundleProbes& mine = *m_Probes;
    const BundleProbes& other = *m_OtherProbes;
    const auto otherArea = m_OtherEditor->getLocalBounds();

    // 1. A knob turned in the controller edition's window reaches the instrument.
    const auto otherKnob = knobIn(other, golden, otherArea);
    ASSERT_TRUE(otherKnob.has_value());
    const int id = otherKnob->id;
    const int fromOther = turn(*m_OtherWindow, *m_OtherProbes, *otherKnob, 20);
    EXPECT_TRUE(shows(other, id, fromOther));
    EXPECT_TRUE(instrumentHolds(id, fromOther)) << "the controller edition's knob reached the instrument";

    // 2. RECV in the instrument edition's window shows it.
    const auto recv = findIn(mine, "HmsBut", [](const BundleProbes::Shown& s) { return s.name == "RECV"; });
    ASSERT_TRUE(recv.has_value());
    ASSERT_TRUE(uncovered.contains(recv->bounds)) << "RECV at " << recv->bounds.toString() << " is covered";
    ASSERT_TRUE(window.click(recv->bounds.getCentre()));
    EXPECT_TRUE(shows(mine, id, fromOther)) << "RECV in the instrument edition's window after the other sent";

    // 3. A knob turned in the instrument edition's window reaches the instrument; then the same
    //    knob of the other window again, which must name its parameter again.
    const auto myKnob = findIn(mine, "HmsCont", [&](const BundleProbes::Shown& s) {
        return s.id != id && editable(s, golden) && uncovered.contains(s.bounds);
    });
    ASSERT_TRUE(myKnob.has_value());
    const int fromMine = turn(window, *m_Probes, *myKnob, 25);
    EXPECT_TRUE(instrumentHolds(myKnob->id, fromMine)) << "the instrument edition's knob reached the instrument";
    const auto otherAgain = knobIn(other, golden, otherArea, id);
    ASSERT_TRUE(otherAgain.has_value());
    const int again = turn(*m_OtherWindow, *m_OtherProbes, *otherAgain, 5);
    EXPECT_TRUE(instrumentHolds(id, again)) << "the controller edition's knob again";
    EXPECT_TRUE(instrumentHolds(myKnob->id, fromMine)) << "and not into the other's parameter";

    // 4. The controller edition deleted: the instrument edition's window still edits and receives.
    closeOther();
    const auto afterKnob = knobIn(mine, golden, m_Editor->getLocalBounds(), myKnob->id);
    ASSERT_TRUE(afterKnob.has_value());
    const int after = turn(window, *m_Probes, *afterKnob, -10);
    EXPECT_TRUE(instrumentHolds(myKnob->id, after)) << "an edit after the other plug-in was deleted";
    const int fromPanel = golden.at(id).max / 2;
    ASSERT_TRUE(mine.sendNrpn(1, golden.at(id).nrpn, fromPanel));
    EXPECT_TRUE(shows(mine, id, fromPanel)) << "the instrument's own edit on screen after the other was deleted";
}

// "Receive All User Banks" in the controller edition's window: the instrument edition hears every
// dump of that chain too, and stores them in its slots only. Its sound, with the knob just turned,
// and its current program stay.
TEST_F(BothEditionsEditorHost, AReceiveInOneWindowLeavesTheOthersSound)
{
    const auto golden = goldenById();
    auto& window = openEditor();
    const auto uncovered = openOtherBeside();
    ASSERT_FALSE(HasFailure());
    const auto lcdName = [](const BundleProbes& probes) {
        const auto lcd = findIn(probes, "LCD_Comp", [](const BundleProbes::Shown& s) { return s.bounds.getY() < 54; });
        return lcd.has_value() ? lcd->name : juce::String("?");
    };
    const auto otherButton = [&](const char* caption, bool onPage) {
        return findIn(*m_OtherProbes, "HmsBut", [&](const BundleProbes::Shown& s) {
            return s.name == caption && (s.bounds.getY() >= 54) == onPage;
        });
    };

    const auto knob = knobIn(*m_Probes, golden, uncovered);
    ASSERT_TRUE(knob.has_value());
    const int turned = turn(window, *m_Probes, *knob, 20);
    ASSERT_TRUE(shows(*m_Probes, knob->id, turned));
    const auto nameBefore = lcdName(*m_Probes);

    const auto banks = otherButton("BANKS", false);
    ASSERT_TRUE(banks.has_value());
    ASSERT_TRUE(m_OtherWindow->click(banks->bounds.getCentre()));
    ASSERT_TRUE(Wait::until([&] { return otherButton("MIDI", true).has_value(); }, kPatienceMs, true));
    {
        MenuPicker picker(*m_OtherProbes, "Receive All User Banks");
        ASSERT_TRUE(m_OtherWindow->click(otherButton("MIDI", true)->bounds.getCentre()));
        ASSERT_TRUE(picker.finish()) << picker.seenItems().joinIntoString(", ").toStdString();
    }
    EXPECT_TRUE(Wait::until([&] { return findIn(*m_OtherProbes, "ProgBar").has_value(); }, kPatienceMs, true)) << "no overlay";
    ASSERT_TRUE(Wait::until([&] { return ! findIn(*m_OtherProbes, "ProgBar").has_value(); }, 120000, true))
        << "the receive never ended";
    // The instrument edition hears the same dumps on its own input, maybe later: it has taken them
    // all once a bend the instrument sends after them shows on its window.
    EXPECT_TRUE(windowTookAllFromInstrument());

    EXPECT_TRUE(shows(*m_Probes, knob->id, turned)) << "the instrument edition's edit went";
    EXPECT_EQ(lcdName(*m_Probes), nameBefore) << "the instrument edition's program followed the other's receive";
}
