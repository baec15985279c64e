#include "EditorHostFixture.h"
#include "support/Artefacts.h"
#include "support/OnScreen.h"
#include "support/ParamGolden.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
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

// A transfer's overlay while the corner is dragged: after every step the window shows its bar
// once, in the middle of the window's new size (the instrument is silent, so the bar stays empty).
TEST_F(EditorHostUser, TransferOverlayFollowsTheCornerAndIsDrawnOnce)
{
    auto& window = openEditor();
    const auto clickOn = [&](const std::optional<BundleProbes::Shown>& s) {
        return s.has_value() && window.click(s->bounds.getCentre());
    };
    const auto button = [&](const char* caption, bool onPage) {
        return find("HmsBut", [&](const BundleProbes::Shown& s) {
            return s.name == caption && (s.bounds.getY() >= 54) == onPage && inView(s);
        });
    };
    const auto bar = [&] {
        return find("juce::TextButton", [](const BundleProbes::Shown& s) { return s.bounds.getWidth() == 384; });
    };
    ASSERT_TRUE(m_Probes->silence(true));
    ASSERT_TRUE(clickOn(button("BANKS", false)));
    ASSERT_TRUE(Wait::until([&] { return find("BankComp").has_value(); }, kPatienceMs, true));
    {
        MenuPicker picker(*m_Probes, juce::StringArray { "Receive Program Bank ", "Factory Bank 2" });
        ASSERT_TRUE(clickOn(button("MIDI", true)));
        ASSERT_TRUE(picker.finish()) << picker.seenItems().joinIntoString(", ").toStdString();
    }
    ASSERT_TRUE(Wait::until([&] { return find("ProgBar").has_value() && bar().has_value(); }, kPatienceMs, true));
    juce::Colour barColour;

    // The rows where the window shows a long run of the bar's colour, in bands of touching rows:
    // the top and bottom of each band.
    const auto bands = [&] {
        std::vector<juce::Range<int>> found;
        const auto image = window.grab();
        for (int y = 0; y < image.getHeight(); ++y)
        {
            int run = 0, longest = 0;
            for (int x = 0; x < image.getWidth(); ++x)
            {
                run = image.getPixelAt(x, y) == barColour ? run + 1 : 0;
                longest = juce::jmax(longest, run);
            }
            if (longest < 300)
                continue;
            if (! found.empty() && found.back().getEnd() == y)
                found.back().setEnd(y + 1);
            else
                found.push_back({ y, y + 1 });
        }
        return found;
    };
    // The overlay is drawn a moment after it shows: the bar's colour is the one at its middle once
    // the window has a band of that colour at the bar's rows.
    ASSERT_TRUE(Wait::until([&] {
        const auto b = bar();
        if (! b.has_value())
            return false;
        barColour = window.pixelAt(b->bounds.getCentre());
        const auto now = bands();
        return std::any_of(now.begin(), now.end(),
                           [&](const auto& band) { return std::abs(band.getStart() - b->bounds.getY()) <= 4; });
    }, kPatienceMs, true)) << "the bar never showed";
    ASSERT_EQ(bands().size(), 1u) << "the bar shown once";

    const auto corner = find("juce::ResizableCornerComponent");
    ASSERT_TRUE(corner.has_value());
    const auto from = DesktopUser::toScreen(corner->window, corner->bounds.getCentre());
    ASSERT_TRUE(DesktopUser::xdotool({ "mousemove", juce::String(from.x), juce::String(from.y), "sleep", "0.1",
                                       "mousedown", "1", "sleep", "0.1" }));
    for (const auto delta : { juce::Point<int>(80, 60), juce::Point<int>(200, 140), juce::Point<int>(-150, -90) })
    {
        SCOPED_TRACE(delta.toString());
        const auto to = from + delta;
        const juce::Point<int> size(1200 + delta.x, 730 + delta.y);
        ASSERT_TRUE(DesktopUser::xdotool({ "mousemove", juce::String(to.x), juce::String(to.y), "sleep", "0.1" }));
        ASSERT_TRUE(Wait::until([&] { return m_Editor->getWidth() == size.x && m_Editor->getHeight() == size.y; },
                                kPatienceMs, true));
        EXPECT_TRUE(waitForDrawing());
        // Until the frame of the new size shows the bar where it belongs (a loaded machine may
        // take its time drawing it); then judged as it stands.
        Wait::until([&] {
            const auto now = bands();
            return now.size() == 1 && std::abs(now.front().getStart() + 12 - (size.y / 2 - 8)) <= 4;
        }, kPatienceMs, true);
        const auto shown = bands();
        ASSERT_EQ(shown.size(), 1u) << "the bar shown once";
        EXPECT_NEAR(shown.front().getStart() + 12, size.y / 2 - 8, 4) << "in the middle";
        const auto b = bar();
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->bounds.getPosition(), juce::Point<int>((size.x - 400) / 2, (size.y - 40) / 2));
    }
    ASSERT_TRUE(DesktopUser::releaseOnScreen());
    ASSERT_TRUE(clickOn(find("HmsBut", [](const BundleProbes::Shown& s) { return s.name == "CANCEL"; })));
    EXPECT_TRUE(Wait::until([&] { return ! find("ProgBar").has_value(); }, kPatienceMs, true));
    ASSERT_TRUE(m_Probes->silence(false));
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
    // Both sides edit every few milliseconds, a round of edits as each window opens and as it
    // closes. Each edit has the hosting read back every parameter and a knob drawn again: edits at a
    // fixed pace would pile up behind a loaded machine's message thread, the test's length growing
    // with the load and its work with its length.
    constexpr auto kEditPause = std::chrono::milliseconds(8);
    constexpr int kEditsPerRound = 20;
    std::atomic<int> panelRound { 0 }, hostRound { 0 };
    const auto nextRound = [&] {
        panelRound += kEditsPerRound;
        hostRound += kEditsPerRound;
    };
    // Takes one edit of the current round, or waits a moment for the next round.
    const auto mayEdit = [&](std::atomic<int>& round) {
        if (round.fetch_sub(1) > 0)
            return true;
        ++round;
        std::this_thread::sleep_for(kEditPause);
        return false;
    };
    std::thread panel([&] {
        juce::Random random(12);
        while (! stop)
        {
            if (! mayEdit(panelRound))
                continue;
            const auto& row = edited[(size_t) random.nextInt((int) edited.size())];
            const bool layerB = random.nextBool();
            m_Probes->sendNrpn(1, row.nrpn + (layerB ? 512 : 0), random.nextInt(row.max + 1));
            ++instrumentEdits;
            std::this_thread::sleep_for(kEditPause);
        }
    });
    std::thread automation([&] {
        juce::Random random(21);
        while (! stop)
        {
            if (! mayEdit(hostRound))
                continue;
            const auto& row = edited[(size_t) random.nextInt((int) edited.size())];
            own.at(row.host)->setValue(random.nextFloat());
            ++hostEdits;
            std::this_thread::sleep_for(kEditPause);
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
        nextRound();
        // The splash is left to close with the editor, except before a drag of the corner.
        openEditor(cycle % 5 == 3);
        EXPECT_GE(DesktopUser::topLevelWindowCount(), 1) << "the editor's own window is counted";
        EXPECT_EQ(juce::Point<int>(m_Editor->getWidth(), m_Editor->getHeight()), expected);
        if (cycle % 5 == 3)
        {
            const juce::Point<int> delta(cycle % 2 == 0 ? 30 : -40, cycle % 2 == 0 ? 12 : -16);
            EXPECT_TRUE(dragCorner(delta));
            expected += delta;
        }
        else
        {
            // Open a moment while the edits stream in; nothing is checked on its length.
            DesktopUser::pumpMessages(150);
        }
        nextRound();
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
    EXPECT_TRUE(Wait::until(allEnded, kPatienceMs, true)) << "a gesture the host saw begin never ended";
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
    // From cycle to cycle the process moves by about 4 MB (the allocator's arenas); a window that
    // stayed behind, with its children and drawn images, would add up over fifteen cycles.
    const double growth = (double) resident[kCycles - 1] - (double) resident[4];
    EXPECT_LT(growth, 12.0 * 1048576.0) << "cycles 5 to 20 grew by " << growth / 1048576.0 << " MB";
    for (int k = 1; k < kCycles; ++k)
        EXPECT_EQ(windows[(size_t) k], windows[0]) << "after cycle " << k + 1;
}

// The whole main window, used as a person uses it: a knob of each layer dragged, a switch clicked,
// channel 5 chosen from the channel menu, a section button pressed. Each edit reaches the
// simulated instrument as an NRPN on the channel of the moment and the host as a parameter change
// within a gesture that ends; an edit made on the instrument and a program change from the host
// reach the screen.
TEST_F(EditorHostUser, EditsFromTheScreenReachTheInstrumentAndTheHostAndTheirsReachTheScreen)
{
    const auto golden = goldenById();
    ASSERT_GT(golden.size(), 1000u);
    const auto own = ownParameters(instance());
    HostLog host;
    instance().addListener(&host);
    auto& window = openEditor();
    if (! find("EditorPanel").has_value())
        GTEST_SKIP() << "the main window shows no program editor panel yet";

    // A knob of each layer, a two-state switch of layer A: the first in view that the host and the
    // instrument both know, with room above its value.
    const auto isSwitch = [](const BundleProbes::Shown& s) { return s.kind == 1; };
    const auto knobA = editableKnob(golden, 0, 30);
    const auto knobB = editableKnob(golden, 1, 30);
    const auto switchA = find("HmsCont", [&](const BundleProbes::Shown& s) {
        const auto row = golden.find(s.id);
        return s.id < 512 && isSwitch(s) && inView(s) && row != golden.end() && row->second.host < 618
               && row->second.nrpn >= 0 && s.value == 0;
    });
    ASSERT_TRUE(knobA.has_value() && knobB.has_value() && switchA.has_value()) << "controls in view";
    const auto& rowA = golden.at(knobA->id);
    const auto& rowB = golden.at(knobB->id);
    const auto& rowS = golden.at(switchA->id);

    const auto hostValue = [&](const GoldenRow& row) { return own.at(row.host)->getValue() * (float) row.max; };
    const auto gestureClosed = [&](const GoldenRow& row) {
        return Wait::until(
            [&] {
                const juce::ScopedLock sl(host.lock);
                return host.begun[row.host] >= 1 && host.ended[row.host] == host.begun[row.host];
            },
            kPatienceMs, true);
    };

    step("knob A");
    // 1. Knob of layer A, dragged up 40 px: 40 steps up.
    const auto knobPixels = pixelsOf(*knobA);
    const auto knobCentre = knobA->bounds.getPosition() + juce::Point<int>(knobA->bounds.getWidth() / 2, 28);
    const int valueA = knobA->value + 40;
    ASSERT_TRUE(window.drag(knobCentre, knobCentre - juce::Point<int>(0, 40), controlShows(knobA->id, valueA)));
    EXPECT_TRUE(waitForShown(knobA->id, valueA)) << "the knob shows its edit";
    EXPECT_TRUE(gestureClosed(rowA)) << "the host saw the gesture of " << rowA.name << " begin and end";
    EXPECT_NEAR(hostValue(rowA), (float) valueA, 0.01f);
    const BundleProbes::Nrpn sentA { 1, rowA.nrpn, valueA };
    EXPECT_EQ(lastNrpn(*m_Probes, sentA), sentA);
    EXPECT_EQ(m_Probes->editBuffer().at((size_t) knobA->id), valueA);
    EXPECT_TRUE(Wait::until([&] {
        const auto shown = control(knobA->id);
        return shown.has_value() && ! SameImage(knobPixels, pixelsOf(*shown));
    }, kPatienceMs, true)) << "the knob was drawn anew";

    step("switch");
    // 2. The switch, clicked on its LED.
    ASSERT_TRUE(window.click(switchA->bounds.getPosition() + juce::Point<int>(10, switchA->bounds.getHeight() / 2)));
    EXPECT_TRUE(waitForShown(switchA->id, 1)) << "the switch shows its edit: " << switchA->name << " " << switchA->id
                                              << " at " << switchA->bounds.toString();
    EXPECT_TRUE(gestureClosed(rowS));
    EXPECT_NEAR(hostValue(rowS), 1.0f, 0.01f);
    const BundleProbes::Nrpn sentS { 1, rowS.nrpn, 1 };
    EXPECT_EQ(lastNrpn(*m_Probes, sentS), sentS);

    step("channel menu");
    // 3. Channel 5 from the channel menu, a real pop-up menu of the plug-in's.
    const auto channelLabel = find("HmsLabel", [](const BundleProbes::Shown& s) { return s.text.startsWith("Chan:"); });
    ASSERT_TRUE(channelLabel.has_value());
    EXPECT_EQ(channelLabel->text, "Chan: 1");
    {
        MenuPicker picker(*m_Probes, "Channel 5");
        ASSERT_TRUE(window.click(channelLabel->bounds.getCentre()));
        EXPECT_TRUE(picker.finish()) << "items seen: " << picker.seenItems().joinIntoString(", ");
    }
    EXPECT_TRUE(Wait::until([&] {
        const auto label = find("HmsLabel", [](const BundleProbes::Shown& s) { return s.text.startsWith("Chan:"); });
        return label.has_value() && label->text == "Chan: 5";
    }, kPatienceMs, true)) << "the label shows the channel chosen";

    step("knob B");
    // 4. Knob of layer B, dragged up 30 px: its NRPN goes out on channel 5.
    const auto knobBCentre = knobB->bounds.getPosition() + juce::Point<int>(knobB->bounds.getWidth() / 2, 28);
    const int valueB = knobB->value + 30;
    ASSERT_TRUE(window.drag(knobBCentre, knobBCentre - juce::Point<int>(0, 30), controlShows(knobB->id, valueB)));
    EXPECT_TRUE(waitForShown(knobB->id, valueB));
    EXPECT_TRUE(gestureClosed(rowB));
    EXPECT_NEAR(hostValue(rowB), (float) valueB, 0.01f);
    const BundleProbes::Nrpn sentB { 5, rowB.nrpn, valueB };
    EXPECT_EQ(lastNrpn(*m_Probes, sentB), sentB);
    EXPECT_EQ(m_Probes->editBuffer().at((size_t) knobB->id), valueB);

    step("instrument edit");
    // 5. An edit on the instrument's own panel (on its channel, 5) shows on the knob of layer A.
    const auto beforeInstrument = pixelsOf(*control(knobA->id));
    const int fromInstrument = valueA - 25;
    ASSERT_TRUE(m_Probes->sendNrpn(5, rowA.nrpn, fromInstrument));
    EXPECT_TRUE(waitForShown(knobA->id, fromInstrument)) << "the instrument's edit on screen";
    EXPECT_TRUE(Wait::until([&] {
        const auto shown = control(knobA->id);
        return shown.has_value() && ! SameImage(beforeInstrument, pixelsOf(*shown));
    }, kPatienceMs, true)) << "and drawn";
    EXPECT_TRUE(Wait::until([&] { return std::abs(hostValue(rowA) - (float) fromInstrument) < 0.01f; }, kPatienceMs, true))
        << "and at the host: " << hostValue(rowA);

    step("host program change");
    // 6. A program change from the host's MIDI track: bank 1, program 12 (U2 P 13) on screen.
    m_Probes->clearLog();
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, 1), 0);
        midi.addEvent(juce::MidiMessage::programChange(1, 12), 1);
        juce::AudioBuffer<float> audio(2, 512);
        audio.clear();
        instance().processBlock(audio, midi);
    }
    EXPECT_TRUE(Wait::until([&] {
        const auto lcd = find("LCD_Comp");
        return lcd.has_value() && lcd->value == 1 * 99 + 12;
    }, kPatienceMs, true)) << "the program display follows the host";
    const auto chunk = bankChunkOf(instance());
    ASSERT_EQ(chunk.getSize(), (size_t) kBankChunkSize);
    const auto* editBuffer = static_cast<const juce::uint8*>(chunk.getData()) + 29 + 99 * 1024;
    for (const auto* shown : { &*knobA, &*knobB, &*switchA })
        EXPECT_TRUE(waitForShown(shown->id, editBuffer[shown->id])) << shown->name << " shows the new program";
    EXPECT_TRUE(Wait::until([&] {
        for (const auto& m : m_Probes->received())
            if (m.isProgramChange() && m.getChannel() == 5 && m.getProgramChangeNumber() == 12)
                return true;
        return false;
    }, kPatienceMs, true)) << "the instrument was told the program on channel 5";

    step("section button");
    // 7. A section button: LPF scrolls the strip to the low-pass filter section.
    const auto lpfInView = [&] { return groupControlsInView(golden, 3); };
    EXPECT_EQ(lpfInView(), 0) << "the low-pass filter starts out of view";
    const auto lpfButton = find("HmsBut", [](const BundleProbes::Shown& s) { return s.name == "LPF"; });
    ASSERT_TRUE(lpfButton.has_value());
    ASSERT_TRUE(window.click(lpfButton->bounds.getCentre()));
    EXPECT_TRUE(Wait::until([&] { return lpfInView() >= 4; }, kPatienceMs, true)) << "the low-pass filter in view";

    step("screenshot");
    // The whole window, for a person to look at (nothing checks what it shows): a moment for the
    // last repaint first.
    DesktopUser::pumpMessages(300);
    const auto snapshot = window.grab();
    EXPECT_TRUE(WritePng(snapshot, juce::File(TERVIX_SNAPSHOT_DIR).getChildFile("main-window-instrument.png")));
    instance().removeListener(&host);
}

// A knob held and dragged while the host moves its parameter, and one the host moves after the
// drag: the next wheel notch steps from the value the knob shows, never from the one the drag
// asked last.
TEST_F(EditorHostUser, AKnobStepsFromTheValueItShowsWhenTheHostMovedIt)
{
    const auto golden = goldenById();
    const auto own = ownParameters(instance());
    auto& window = openEditor();
    const auto knob = editableKnob(golden, 0, 40);
    ASSERT_TRUE(knob.has_value()) << "a knob in view";
    const auto& row = golden.at(knob->id);
    const auto centre = knob->bounds.getPosition() + juce::Point<int>(knob->bounds.getWidth() / 2, 28);
    const auto hostSets = [&](int value) { own.at(row.host)->setValue((float) value / (float) row.max); };
    const auto wheelSends = [&](int expected) {
        EXPECT_TRUE(window.wheel(centre, 1));
        const BundleProbes::Nrpn sent { 1, row.nrpn, expected };
        EXPECT_EQ(lastNrpn(*m_Probes, sent), sent);
        EXPECT_TRUE(waitForShown(knob->id, expected));
    };

    // The host moves the knob only once the drag's last move has been taken: one still on its way
    // would come after the host's value, as a hand moving on would.
    step("held while the host moves it");
    ASSERT_TRUE(window.holdAndDrag(centre, centre - juce::Point<int>(0, 30)));
    EXPECT_TRUE(waitForShown(knob->id, knob->value + 30)) << "the whole drag taken";
    hostSets(knob->value + 5);
    EXPECT_TRUE(waitForShown(knob->id, knob->value + 5)) << "the host's value shows during the drag";
    ASSERT_TRUE(DesktopUser::releaseOnScreen());
    wheelSends(knob->value + 6);

    step("moved by the host after the drag");
    ASSERT_TRUE(window.drag(centre, centre - juce::Point<int>(0, 20), controlShows(knob->id, knob->value + 6 + 20)));
    EXPECT_TRUE(waitForShown(knob->id, knob->value + 6 + 20)) << "the whole drag taken";
    hostSets(knob->value + 2);
    EXPECT_TRUE(waitForShown(knob->id, knob->value + 2));
    wheelSends(knob->value + 3);
}

// A wheel notch on a knob and the editor closed right after, as a host closes it before it unloads
// the plug-in: the host has heard every gesture it was told of end by the time the window is
// gone, none is left to the gesture timer.
TEST_F(EditorHostUser, EveryGestureHasEndedOnceTheWindowIsGone)
{
    const auto golden = goldenById();
    HostLog log;
    instance().addListener(&log);
    auto& window = openEditor();
    const auto knob = editableKnob(golden, 0, 3);
    ASSERT_TRUE(knob.has_value()) << "a knob in view";
    const int host = golden.at(knob->id).host;
    const auto centre = knob->bounds.getPosition() + juce::Point<int>(knob->bounds.getWidth() / 2, 28);
    ASSERT_TRUE(window.wheel(centre, 1));
    ASSERT_TRUE(Wait::until(
        [&] {
            const juce::ScopedLock sl(log.lock);
            return log.begun[host] > 0;
        },
        kPatienceMs, true))
        << "the notch began a gesture";

    m_Window.reset();
    DesktopUser::closeEditor(m_Editor);
    {
        const juce::ScopedLock sl(log.lock);
        for (const auto& [index, begun] : log.begun)
            EXPECT_EQ(log.ended[index], begun) << "host parameter " << index;
    }
    instance().removeListener(&log);
}

// The section zoom at zoom 0.5 on a 1920-pixel screen: OSCILLATORS, wider than the panel at the
// screen's zoom, opens between the top bar and the zoom box, and each way out closes it: Escape, a
// click on its title bar, a click beside it.
TEST_F(EditorHostUser, SectionZoomAlwaysLeavesAWayOut)
{
    // Saved at zoom 0.5: the panel is 1100 x 390.
    {
        const juce::uint8 record[28] = { 0, 0, 0, 0, 0x04, 0x4C, 0x02, 0x32, 0, 0, 0, 0, 0x04, 0x4C, 0x01, 0x86,
                                         0, 0, 0x01, 0x86, 0x04, 0x4C, 0, 172, 0x01, 0xF4, 0x03, 0xE8 };
        juce::MemoryBlock file(100, true);
        file.copyFrom(record, 0, sizeof(record));
        ASSERT_TRUE(geometryFile().replaceWithData(file.getData(), file.getSize()));
    }
    auto& window = openEditor();
    const auto panel = find("EditorPanel");
    ASSERT_TRUE(panel.has_value());
    ASSERT_EQ(panel->bounds.getHeight(), 390);

    const auto flashOpen = [&] {
        int curtains = 0;
        for (const auto& s : m_Probes->windows())
            if (s.isA("GroupImg"))
                ++curtains;
        return curtains >= 4;
    };
    const auto oscOnStrip = [&] {
        return find("GroupClass", [](const BundleProbes::Shown& s) {
            return s.bounds.getPosition() == juce::Point<int>(0, 54) && s.bounds.getWidth() == 475;
        });
    };
    const auto strip = oscOnStrip();
    ASSERT_TRUE(strip.has_value()) << "OSCILLATORS of layer A at zoom 0.5";

    const char* ways[] = { "Escape", "title bar", "beside it" };
    for (const char* way : ways)
    {
        step(way);
        ASSERT_TRUE(window.click(strip->bounds.getPosition() + juce::Point<int>(200, 100)));
        ASSERT_TRUE(Wait::until(flashOpen, kPatienceMs, true)) << way;
        // The group travels for 200 ms and a click beside it is ignored meanwhile: waited for
        // until it has landed, centred between the top bar and the bars along the bottom.
        std::optional<BundleProbes::Shown> big;
        ASSERT_TRUE(Wait::until([&] {
            big = landedFlashGroup();
            return big.has_value() && big->bounds.getWidth() > 475;
        }, 10000, true)) << way;
        EXPECT_GE(big->bounds.getY(), 54) << way << " " << big->bounds.toString();
        EXPECT_LE(big->bounds.getBottom(), panel->bounds.getBottom() - 14) << way << " " << big->bounds.toString();
        EXPECT_GE(big->bounds.getX(), 0) << way;
        EXPECT_LE(big->bounds.getRight(), panel->bounds.getRight()) << way;
        if (way == ways[0])
        {
            // The open view, for a person to look at.
            EXPECT_TRUE(WritePng(window.grab(), juce::File(TERVIX_SNAPSHOT_DIR).getChildFile("section-zoom-at-0.5.png")));
        }

        if (juce::String(way) == "Escape")
            EXPECT_TRUE(DesktopUser::key("Escape"));
        else if (juce::String(way) == "title bar")
            EXPECT_TRUE(window.click(big->bounds.getPosition() + juce::Point<int>(big->bounds.getWidth() / 2, 5)));
        else
            EXPECT_TRUE(window.click({ 5, 5 }));
        EXPECT_TRUE(Wait::until([&] { return ! flashOpen() && oscOnStrip().has_value(); }, kPatienceMs, true))
            << "closed by " << way;
    }
}

// A value box's menu opens at the box, not where the pointer pressed it (here its right end), and
// its choice reaches the instrument.
TEST_F(EditorHostUser, ValueMenuOpensAtItsControl)
{
    const auto golden = goldenById();
    auto& window = openEditor();
    // Oscillator 1's shape, a value box of layer A in view from the start; value 2 reads "Pulse".
    const auto box = control(12);
    ASSERT_TRUE(box.has_value() && box->kind == 0 && inView(*box)) << "the shape box in view";
    ASSERT_NE(box->value, 2);
    const auto& row = golden.at(box->id);
    const juce::String choice = "Pulse";
    const auto boxOnScreen = window.toScreen(box->bounds.getPosition());
    juce::Rectangle<int> item;
    {
        MenuPicker picker(*m_Probes, choice);
        ASSERT_TRUE(window.click(box->bounds.getPosition() + juce::Point<int>(box->bounds.getWidth() - 6, 8)));
        EXPECT_TRUE(picker.finish()) << "items seen: " << picker.seenItems().joinIntoString(", ");
        item = picker.itemOnScreen();
    }
    ASSERT_FALSE(item.isEmpty());
    // The menu hangs from the box: its items start within a few pixels of the box's left edge.
    EXPECT_LT(std::abs(item.getX() - boxOnScreen.x), 20) << "item at " << item.toString() << ", box at "
                                                         << boxOnScreen.toString();
    const BundleProbes::Nrpn sent { 1, row.nrpn, 2 };
    EXPECT_EQ(lastNrpn(*m_Probes, sent), sent);
    EXPECT_TRUE(waitForShown(box->id, 2));
}

namespace
{
// The notes among the instrument's received messages, as (status, note, velocity); a note-on of
// velocity 0 counts as a note-off.
std::vector<std::array<int, 3>> notesOf(const std::vector<juce::MidiMessage>& messages)
{
    std::vector<std::array<int, 3>> notes;
    for (const auto& m : messages)
        if (m.isNoteOnOrOff())
            notes.push_back({ m.isNoteOn() ? 0x90 : 0x80, m.getNoteNumber(), m.isNoteOn() ? m.getVelocity() : 0 });
    return notes;
}

// Every note switched on is switched off once, after it, on channel 1; no other channel plays.
::testing::AssertionResult pairedOnChannelOne(const std::vector<juce::MidiMessage>& messages)
{
    std::map<int, int> on;
    for (const auto& m : messages)
    {
        if (! m.isNoteOnOrOff())
            continue;
        if (m.getChannel() != 1)
            return ::testing::AssertionFailure() << "a note on channel " << m.getChannel();
        auto& count = on[m.getNoteNumber()];
        count += m.isNoteOn() ? 1 : -1;
        if (count < 0 || count > 1)
            return ::testing::AssertionFailure() << "note " << m.getNoteNumber() << (count < 0 ? " off without on" : " on twice");
    }
    for (const auto& [note, count] : on)
        if (count != 0)
            return ::testing::AssertionFailure() << "note " << note << " left hanging";
    return ::testing::AssertionSuccess();
}

// The notes switched on, in order.
std::vector<int> notesPlayed(const std::vector<juce::MidiMessage>& messages)
{
    std::vector<int> played;
    for (const auto& n : notesOf(messages))
        if (n[0] == 0x90)
            played.push_back(n[1]);
    return played;
}
} // namespace

// The keyboard drawer, played as a musician plays it: the drawer slid up by its title bar, keys
// clicked and swept, a melody typed on the computer keyboard with octave changes while keys are
// held, both wheels moved, notes and the pitch wheel of the instrument shown, the status line
// following the instrument, and the editor closed with a key held. Every note-on reaches the
// instrument with its note-off, on the device channel.
TEST_F(EditorHostUser, KeyboardDrawerPlaysTheInstrumentAndShowsWhatItPlays)
{
    const auto own = ownParameters(instance());
    auto& window = openEditor();
    if (! find("KeyBrd").has_value())
        GTEST_SKIP() << "the main window has no keyboard drawer yet";
    const auto drawer = [&] { return find("KeyBrd"); };
    const auto key = [&](int index) {
        return find("PianoKey", [index](const BundleProbes::Shown& s) { return s.id == index; });
    };
    const auto wheel = [&](bool pitch) {
        return find("WheelCnt", [pitch](const BundleProbes::Shown& s) { return s.kind == (pitch ? 1 : 0); });
    };
    const auto received = [&] { return m_Probes->received(); };

    step("status line");
    EXPECT_TRUE(Wait::until([&] { return drawer().has_value() && drawer()->text == "DSI:  PROPHET 12 MDL ON-LINE"; },
                            kPatienceMs, true))
        << "the instrument answered the poll";
    EXPECT_EQ(drawer()->bounds, juce::Rectangle<int>(0, 710, 1200, 172)) << "closed: hanging under the editor";

    step("slide the drawer up");
    ASSERT_TRUE(window.drag({ 300, 718 }, { 300, 558 }, [&] { return drawer()->bounds.getY() == 550; }, 16))
        << "the drawer follows the pull; at " << drawer()->bounds.toString();
    EXPECT_TRUE(Wait::until([&] { return drawer()->bounds.getY() == 550; }, kPatienceMs, true))
        << "pulled 160 px up it stays open; at " << drawer()->bounds.toString();
    // For a person to look at; nothing checks what it shows.
    DesktopUser::pumpMessages(200);
    const auto open = window.grab();
    WritePng(open, juce::File(TERVIX_SNAPSHOT_DIR).getChildFile("keyboard-drawer-open.png"));

    step("click keys");
    m_Probes->clearLog();
    const auto c = key(0), d = key(2), e = key(4), cSharp = key(1);
    ASSERT_TRUE(c.has_value() && d.has_value() && e.has_value() && cSharp.has_value());
    const auto low = [](const BundleProbes::Shown& s) { return s.bounds.getPosition() + juce::Point<int>(s.bounds.getWidth() / 2, 130); };
    ASSERT_TRUE(window.click(low(*c)));
    ASSERT_TRUE(window.click(cSharp->bounds.getCentre()));
    EXPECT_TRUE(Wait::until([&] { return notesOf(received()).size() == 4; }, kPatienceMs, true));
    EXPECT_EQ(notesOf(received()), (std::vector<std::array<int, 3>> { { 0x90, 24, 100 }, { 0x80, 24, 0 },
                                                                       { 0x90, 25, 100 }, { 0x80, 25, 0 } }));

    step("sweep across keys");
    m_Probes->clearLog();
    ASSERT_TRUE(window.drag(low(*c), low(*e), [&] { return notesPlayed(received()).size() == 3; }, 16))
        << "E sounds while the button is down";
    EXPECT_TRUE(Wait::until([&] { return notesOf(received()).size() == 6; }, kPatienceMs, true));
    EXPECT_EQ(notesPlayed(received()), (std::vector<int> { 24, 26, 28 }));
    EXPECT_TRUE(pairedOnChannelOne(received()));
    // A sounding key is always released before the next one sounds.
    int sounding = 0;
    for (const auto& n : notesOf(received()))
    {
        sounding += n[0] == 0x90 ? 1 : -1;
        EXPECT_LE(sounding, 1);
    }

    step("type a melody");
    const auto player = find("KeyPlayClass");
    ASSERT_TRUE(player.has_value());
    ASSERT_TRUE(window.click(player->bounds.getCentre()));
    EXPECT_TRUE(Wait::until([&] { return find("KeyPlayClass")->value == 1; }, kPatienceMs, true)) << "the player has the focus";
    EXPECT_EQ(drawer()->bounds.getY(), 550) << "a click on the strip leaves the drawer where it is";
    m_Probes->clearLog();
    // Z held while P raises the octave; X then plays in the new octave; Z's release still ends
    // the note Z began. Then O twice while V is held. The pauses only pace the typing: the plug-in
    // takes the keys in their order and keeps which are down from those events.
    ASSERT_TRUE(DesktopUser::xdotool({ "keydown", "z", "sleep", "0.1", "key", "p", "sleep", "0.1", "keydown", "x",
                                       "sleep", "0.1", "keyup", "z", "sleep", "0.1", "keyup", "x", "sleep", "0.1",
                                       "keydown", "v", "sleep", "0.1", "key", "o", "sleep", "0.05", "key", "o",
                                       "sleep", "0.1", "keyup", "v", "sleep", "0.1", "key", "c", "sleep", "0.2" }));
    EXPECT_TRUE(Wait::until([&] { return notesOf(received()).size() >= 8; }, kPatienceMs, true));
    EXPECT_EQ(notesPlayed(received()), (std::vector<int> { 36, 50, 53, 28 }));
    EXPECT_TRUE(pairedOnChannelOne(received()));

    step("wheels");
    m_Probes->clearLog();
    const auto pitch = wheel(true), mod = wheel(false);
    ASSERT_TRUE(pitch.has_value() && mod.has_value());
    EXPECT_EQ(pitch->value, 64);
    ASSERT_TRUE(window.drag(pitch->bounds.getCentre(), pitch->bounds.getCentre() - juce::Point<int>(0, 20),
                            [&] { return wheel(true)->value == 84; }, 10));
    ASSERT_TRUE(window.drag(mod->bounds.getCentre(), mod->bounds.getCentre() - juce::Point<int>(0, 30),
                            [&] { return wheel(false)->value == 30; }, 10));
    EXPECT_TRUE(Wait::until([&] { return wheel(false)->value == 30; }, kPatienceMs, true));
    EXPECT_EQ(wheel(true)->value, 64) << "the pitch wheel springs back";
    std::vector<int> bends, modulation;
    EXPECT_TRUE(Wait::until(
        [&] {
            bends.clear();
            modulation.clear();
            for (const auto& m : received())
            {
                if (m.isPitchWheel())
                    bends.push_back(m.getPitchWheelValue());
                if (m.isController() && m.getControllerNumber() == 1)
                    modulation.push_back(m.getControllerValue());
            }
            return ! bends.empty() && bends.back() == 8192 && ! modulation.empty() && modulation.back() == 30;
        },
        kPatienceMs, true));
    ASSERT_FALSE(bends.empty());
    EXPECT_EQ(*std::max_element(bends.begin(), bends.end()), (64 + 20) * 128) << "20 px up";
    for (size_t i = 1; i < modulation.size(); ++i)
        EXPECT_GT(modulation[i], modulation[i - 1]) << "each value once, rising";
    EXPECT_TRUE(Wait::until([&] { return std::abs(own.at(625)->getValue() * 127.0f - 30.0f) < 0.01f; }, kPatienceMs, true))
        << "the host saw the modulation wheel";
    EXPECT_TRUE(Wait::until([&] { return std::abs(own.at(880)->getValue() * 16383.0f - 8192.0f) < 0.5f; }, kPatienceMs, true))
        << "and the pitch bend back at the centre";

    step("the instrument plays");
    ASSERT_TRUE(m_Probes->playNote(1, 26, 90));
    EXPECT_TRUE(Wait::until([&] { return key(2)->value == 1; }, kPatienceMs, true)) << "its note lights D";
    ASSERT_TRUE(m_Probes->playNote(1, 26, 0));
    EXPECT_TRUE(Wait::until([&] { return key(2)->value == 0; }, kPatienceMs, true));
    ASSERT_TRUE(m_Probes->movePitchWheel(1, 16383));
    EXPECT_TRUE(Wait::until([&] { return wheel(true)->value == 127; }, kPatienceMs, true)) << "its pitch wheel moves ours";
    ASSERT_TRUE(m_Probes->movePitchWheel(1, 8192));
    EXPECT_TRUE(Wait::until([&] { return wheel(true)->value == 64; }, kPatienceMs, true));

    step("close with a key held");
    m_Probes->clearLog();
    const auto g = key(7);
    ASSERT_TRUE(g.has_value());
    const auto at = window.toScreen(low(*g));
    // The press goes where the plug-in last saw the pointer: it must have seen it over the keys.
    ASSERT_TRUE(DesktopUser::moveOnScreen(at));
    EXPECT_TRUE(Wait::until([&] { return find("KeyOverlay")->text == "KeyOverlay"; }, kPatienceMs, true));
    const auto overlayBefore = find("KeyOverlay");
    ASSERT_TRUE(DesktopUser::xdotool({ "mousedown", "1", "sleep", "0.2" }));
    EXPECT_TRUE(Wait::until([&] { return notesOf(received()).size() == 1; }, kPatienceMs, true))
        << "G sounds: " << g->bounds.toString() << " pressed at " << at.toString() << ", shown " << key(7)->value
        << ", drawer " << drawer()->bounds.toString() << ", window at " << window.toScreen({ 0, 0 }).toString()
        << "; before the press a button was " << (overlayBefore->value == 1 ? "down" : "up") << " over "
        << overlayBefore->text << "; after it " << (find("KeyOverlay")->value == 1 ? "down" : "up") << " over "
        << find("KeyOverlay")->text;
    closeEditor();
    DesktopUser::xdotool({ "mouseup", "1" });
    EXPECT_TRUE(Wait::until([&] { return notesOf(received()).size() == 2; }, kPatienceMs, true));
    EXPECT_EQ(notesOf(received()), (std::vector<std::array<int, 3>> { { 0x90, 31, 100 }, { 0x80, 31, 0 } }));

    step("status line follows the instrument");
    ASSERT_TRUE(m_Probes->silence(true));
    openEditor();
    // The new window has polled as it opened; whatever it heard before the wheel's bend, it has taken.
    EXPECT_TRUE(windowTookAllFromInstrument());
    EXPECT_EQ(drawer()->text, "OFF-LINE") << "no answer to the poll";
    closeEditor();
    ASSERT_TRUE(m_Probes->silence(false));
    auto& again = openEditor();
    EXPECT_TRUE(Wait::until([&] { return drawer()->text == "DSI:  PROPHET 12 MDL ON-LINE"; }, kPatienceMs, true));
    EXPECT_EQ(drawer()->bounds.getY(), 710) << "a new window hangs the drawer under the editor";
    // For a person to look at; nothing checks what it shows.
    DesktopUser::pumpMessages(200);
    WritePng(again.grab(), juce::File(TERVIX_SNAPSHOT_DIR).getChildFile("keyboard-drawer-closed.png"));
}

// The window goes while the hand still holds the pitch wheel up: the editor closed, or the host's
// own window hidden as Ardour hides it. The wheel never sees the release, yet the instrument is
// left at the centre, and so is the host's pitch bend, its gesture ended. Hidden and shown again,
// the window takes a move over the wheel as a move, not as the old drag.
TEST_F(EditorHostUser, PitchWheelHeldAsTheWindowGoesLeavesTheInstrumentUnbent)
{
    const auto own = ownParameters(instance());
    HostLog log;
    instance().addListener(&log);
    const auto drawer = [&] { return find("KeyBrd"); };
    const auto pitchWheel = [&] { return find("WheelCnt", [](const BundleProbes::Shown& s) { return s.kind == 1; }); };
    const auto bends = [&] {
        std::vector<int> seen;
        for (const auto& m : m_Probes->received())
            if (m.isPitchWheel())
                seen.push_back(m.getPitchWheelValue());
        return seen;
    };
    for (const bool hidden : { false, true })
    {
        SCOPED_TRACE(hidden ? "host window hidden" : "editor closed");
        auto& window = openEditor();
        ASSERT_TRUE(drawer().has_value());
        EXPECT_TRUE(Wait::until([&] { return drawer()->text == "DSI:  PROPHET 12 MDL ON-LINE"; }, kPatienceMs, true));
        ASSERT_TRUE(window.drag({ 300, 718 }, { 300, 558 }, [&] { return drawer()->bounds.getY() == 550; }, 16));
        EXPECT_TRUE(Wait::until([&] { return drawer()->bounds.getY() == 550; }, kPatienceMs, true)) << "the drawer open";
        const auto wheel = pitchWheel();
        ASSERT_TRUE(wheel.has_value());
        m_Probes->clearLog();

        const auto centre = wheel->bounds.getCentre();
        ASSERT_TRUE(window.holdAndDrag(centre, centre - juce::Point<int>(0, 20), 10));
        EXPECT_TRUE(Wait::until([&] { return pitchWheel()->value == 84; }, kPatienceMs, true)) << "held 20 px up";
        const auto hostWindow = juce::String((juce::pointer_sized_uint) m_Editor->getPeer()->getNativeHandle());
        if (hidden)
        {
            ASSERT_TRUE(DesktopUser::xdotool({ "windowunmap", "--sync", hostWindow }));
        }
        else
        {
            closeEditor();
        }

        std::vector<int> seen;
        EXPECT_TRUE(Wait::until(
            [&] {
                seen = bends();
                return ! seen.empty() && seen.back() == 8192;
            },
            kPatienceMs, true))
            << "the instrument's last bend is " << (seen.empty() ? -1 : seen.back());
        EXPECT_NE(std::find(seen.begin(), seen.end(), 84 * 128), seen.end()) << "it was bent first";
        EXPECT_TRUE(Wait::until([&] { return std::abs(own.at(880)->getValue() * 16383.0f - 8192.0f) < 0.5f; }, kPatienceMs, true))
            << "the host's pitch bend is back at the centre too";
        EXPECT_TRUE(Wait::until(
            [&] {
                const juce::ScopedLock sl(log.lock);
                return log.begun[880] > 0 && log.ended[880] == log.begun[880];
            },
            kPatienceMs, true))
            << "the host's gesture ended";
        ASSERT_TRUE(DesktopUser::releaseOnScreen());
        if (! hidden)
            continue;

        ASSERT_TRUE(DesktopUser::xdotool({ "windowmap", "--sync", hostWindow }));
        EXPECT_TRUE(waitForDrawing());
        const auto count = bends().size();
        ASSERT_TRUE(window.moveTo(centre + juce::Point<int>(0, 30)));
        ASSERT_TRUE(window.moveTo(centre - juce::Point<int>(0, 30)));
        // Then a click on a key: the plug-in takes the moves before it, and its note reaches the
        // instrument after any bend they would have sent.
        const auto key = find("PianoKey", [](const BundleProbes::Shown& s) { return s.id == 7; });
        ASSERT_TRUE(key.has_value());
        ASSERT_TRUE(window.click(key->bounds.getPosition() + juce::Point<int>(key->bounds.getWidth() / 2, 130)));
        EXPECT_TRUE(Wait::until([&] {
            int notes = 0;
            for (const auto& m : m_Probes->received())
                notes += m.isNoteOnOrOff() && m.getNoteNumber() == 31 ? 1 : 0;
            return notes == 2;
        }, kPatienceMs, true)) << "the key's note and its release";
        EXPECT_EQ(pitchWheel()->value, 64) << "a move is no drag";
        EXPECT_EQ(bends().size(), count) << "nothing more sent";
    }
    instance().removeListener(&log);
}

// The bank pages as a person uses them, against the simulated instrument at the cable's speed:
// BANKS, BANK F2, then "Receive Program Bank " > "Factory Bank 2" from the page's MIDI menu: the
// label runs through F2:n and the grid shows the instrument's names; a receive of F3 cancelled
// midway leaves the edit buffer alone when the late answer comes; F2 transmitted into U3 lands
// there byte for byte; the edit buffer written, renamed, into U3 P 5 is found on the instrument.
TEST_F(EditorHostUser, BankPagesReceiveCancelTransmitAndWrite)
{
    auto& window = openEditor();
    const auto button = [&](const char* caption, bool onPage) {
        return find("HmsBut", [&](const BundleProbes::Shown& s) {
            return s.name == caption && (s.bounds.getY() >= 54) == onPage && inView(s);
        });
    };
    const auto clickOn = [&](const std::optional<BundleProbes::Shown>& s) {
        return s.has_value() && window.click(s->bounds.getCentre());
    };
    const auto overlayLabel = [&]() -> std::optional<juce::String> {
        if (! find("ProgBar").has_value())
            return std::nullopt;
        const auto label = find("juce::Label", [](const BundleProbes::Shown& s) {
            return s.bounds.getWidth() >= 88 && s.bounds.getY() > 300 && s.bounds.getX() >= 300;
        });
        return label.has_value() ? label->text : juce::String();
    };
    const auto nameOf = [](const std::vector<juce::uint8>& record) {
        juce::String name;
        for (size_t i = 402; i < 418 && i < record.size(); ++i)
            name += juce::String::charToString(static_cast<juce::juce_wchar>(record[i]));
        return name.trimEnd();
    };

    // The instrument's F2 differs from the plug-in's copy, so the receive shows.
    for (int p = 0; p < 99; ++p)
    {
        auto record = m_Probes->program(5, p);
        ASSERT_EQ(record.size(), 1024u);
        const auto name = ("SIM F2 " + juce::String(p + 1)).paddedRight(' ', 16);
        for (int i = 0; i < 16; ++i)
            record[static_cast<size_t>(402 + i)] = static_cast<juce::uint8>(name[i]);
        ASSERT_TRUE(m_Probes->setProgram(5, p, record));
    }

    // From here on at a MIDI cable's speed, both ways: a whole bank takes 40 s or more to cross.
    ASSERT_TRUE(m_Probes->setSpeed(3125.0));
    constexpr int kCableTransferMs = 150000;
    ASSERT_TRUE(clickOn(button("BANKS", false)));
    ASSERT_TRUE(Wait::until([&] { return find("BankComp").has_value(); }, kPatienceMs, true));
    ASSERT_TRUE(clickOn(button("BANK F2", true)));
    ASSERT_TRUE(Wait::until([&] {
        const auto grid = find("HmsGrid");
        return grid.has_value() && grid->name == "F2 P 1";
    }, kPatienceMs, true));

    // 1. Receive F2 through the menu.
    {
        MenuPicker picker(*m_Probes, juce::StringArray { "Receive Program Bank ", "Factory Bank 2" });
        ASSERT_TRUE(clickOn(button("MIDI", true)));
        ASSERT_TRUE(picker.finish()) << picker.seenItems().joinIntoString(", ").toStdString();
    }
    juce::StringArray labels;
    int last = 0;
    bool ordered = true;
    ASSERT_TRUE(Wait::until([&] {
        const auto text = overlayLabel();
        if (! text.has_value())
            return true;
        if (text->startsWith("F2:") && ! labels.contains(*text))
        {
            labels.add(*text);
            const int n = text->fromFirstOccurrenceOf(":", false, false).getIntValue();
            ordered = ordered && n > last;
            last = n;
        }
        return false;
    }, kCableTransferMs, true)) << "the overlay never closed: " << labels.joinIntoString(" ").toStdString() << " / " << overlayLabel().value_or("none").toStdString();
    EXPECT_GE(labels.size(), 10) << labels.joinIntoString(" ").toStdString();
    EXPECT_TRUE(ordered) << labels.joinIntoString(" ").toStdString();
    EXPECT_GE(last, 95);
    const auto grid = find("HmsGrid");
    ASSERT_TRUE(grid.has_value());
    EXPECT_TRUE(grid->text.startsWith("SIM F2 1|SIM F2 2|SIM F2 3")) << grid->text;
    step("received");

    // 2. A receive of F3 cancelled midway: the edit buffer stays when the late answer comes.
    const auto lcdName = [&] {
        const auto lcd = find("LCD_Comp", [](const BundleProbes::Shown& s) { return s.bounds.getY() < 54; });
        return lcd.has_value() ? lcd->name : juce::String("?");
    };
    const auto nameBefore = lcdName();
    {
        MenuPicker picker(*m_Probes, juce::StringArray { "Receive Program Bank ", "Factory Bank 3" });
        ASSERT_TRUE(clickOn(button("MIDI", true)));
        ASSERT_TRUE(picker.finish()) << picker.seenItems().joinIntoString(", ").toStdString();
    }
    ASSERT_TRUE(Wait::until([&] {
        const auto text = overlayLabel();
        return text.has_value() && text->startsWith("F3:") && text->fromFirstOccurrenceOf(":", false, false).getIntValue() >= 5;
    }, 20000, true));
    ASSERT_TRUE(clickOn(find("HmsBut", [](const BundleProbes::Shown& s) { return s.name == "CANCEL"; })));
    ASSERT_TRUE(Wait::until([&] { return ! find("ProgBar").has_value(); }, kPatienceMs, true));
    // The request still unanswered at the cancel has reached the instrument, which answered it at
    // once; the window has taken that answer.
    ASSERT_TRUE(instrumentHasAllFromPlugin());
    EXPECT_TRUE(windowTookAllFromInstrument());
    EXPECT_EQ(lcdName(), nameBefore) << "the late answer must not replace the edit buffer";
    EXPECT_FALSE(find("ProgBar").has_value());
    step("cancelled");

    // 3. F2 (current) transmitted into U3, confirmed.
    {
        MenuPicker picker(*m_Probes, juce::StringArray { "Transmit Program Factory Bank 2 to:", "User Bank 3" });
        MenuPicker confirm(*m_Probes, "Overwrite User Bank 3", 2 * MenuPicker::kTimeoutMs);
        ASSERT_TRUE(clickOn(button("MIDI", true)));
        ASSERT_TRUE(picker.finish()) << picker.seenItems().joinIntoString(", ").toStdString();
        ASSERT_TRUE(confirm.finish()) << confirm.seenItems().joinIntoString(", ").toStdString();
    }
    ASSERT_TRUE(Wait::until([&] { return find("ProgBar").has_value(); }, kPatienceMs, true));
    // The overlay a while into the transmit, for a person to look at; nothing checks what it shows.
    DesktopUser::pumpMessages(1500);
    WritePng(DesktopUser::grabWindow(window.handle()), ArtefactsBesideBinary().getChildFile("transfer_overlay.png"));
    ASSERT_TRUE(Wait::until([&] { return ! find("ProgBar").has_value(); }, kCableTransferMs, true))
        << "the transmit never ended";
    // The overlay closes once the last dump is on its way: the cable still carries the last ones.
    ASSERT_TRUE(instrumentHasAllFromPlugin());
    for (int p = 0; p < 99; ++p)
        ASSERT_EQ(m_Probes->program(2, p), m_Probes->program(5, p)) << "U3 P " << p + 1;
    step("transmitted");

    // 4. WRITE: U3 P 5, renamed.
    ASSERT_TRUE(clickOn(button("WRITE", false)));
    ASSERT_TRUE(Wait::until([&] { return find("WriteSnd").has_value(); }, kPatienceMs, true));
    // The write page's own bank button (the bank page's lies under the write page).
    ASSERT_TRUE(clickOn(find("HmsBut", [](const BundleProbes::Shown& s) {
        return s.name == "BANK U3" && s.bounds.getY() == 54 + 80 + 2 * 36;
    })));
    const auto writeGrid = [&] {
        return find("HmsGrid", [](const BundleProbes::Shown& s) { return s.bounds.getY() == 54 + 74; });
    };
    ASSERT_TRUE(Wait::until([&] { return writeGrid().has_value() && writeGrid()->name == "U3 P 1"; }, kPatienceMs, true));
    ASSERT_TRUE(window.click(writeGrid()->bounds.getPosition() + juce::Point<int>(60, 4 * 46 + 20)));
    const auto display = [&] {
        return find("LCD_Comp", [](const BundleProbes::Shown& s) { return s.bounds.getY() == 54 + 18; });
    };
    ASSERT_TRUE(Wait::until([&] { return display().has_value() && display()->text.startsWith("U3 P 5"); }, kPatienceMs, true));
    ASSERT_TRUE(window.click(display()->bounds.getPosition() + juce::Point<int>(60, 32)));
    ASSERT_TRUE(Wait::until([&] { return find("RenameCnt").has_value(); }, kPatienceMs, true));
    ASSERT_TRUE(DesktopUser::key("ctrl+a"));
    ASSERT_TRUE(DesktopUser::xdotool({ "type", "--delay", "40", "Bass Written" }));
    ASSERT_TRUE(clickOn(find("HmsBut", [](const BundleProbes::Shown& s) { return s.id == 1111; })));
    ASSERT_TRUE(Wait::until([&] { return display().has_value() && display()->name == "Bass Written"; }, kPatienceMs, true));
    ASSERT_TRUE(clickOn(find("HmsBut", [](const BundleProbes::Shown& s) { return s.name == "WRITE" && s.bounds.getY() > 54; })));
    ASSERT_TRUE(Wait::until([&] { return nameOf(m_Probes->program(2, 4)) == "Bass Written"; }, 10000, true))
        << nameOf(m_Probes->program(2, 4));
    EXPECT_FALSE(find("WriteSnd").has_value());
    m_Probes->setSpeed(0.0);
}

// The host resizes the plug-in's window while the bank page has something in front of it: the
// transfer overlay saying NO ANSWER (a receive the silent instrument never answers; the overlay
// blocks the window, so only the host can resize now), then the write page. Each stays in front at
// the new size and closes with one click on its CANCEL.
TEST_F(EditorHostUser, HostResizeKeepsTheTransferOverlayAndTheWritePageInFront)
{
    openEditor();
    const auto button = [&](const char* caption, std::function<bool(const BundleProbes::Shown&)> where) {
        return find("HmsBut", [&](const BundleProbes::Shown& s) { return s.name == caption && where(s); });
    };
    const auto onTopBar = [](const BundleProbes::Shown& s) { return s.bounds.getY() < 54; };
    const auto onPage = [](const BundleProbes::Shown& s) { return s.bounds.getY() >= 54; };
    const auto clickOn = [&](const std::optional<BundleProbes::Shown>& s) {
        return s.has_value() && DesktopUser::clickOnScreen(DesktopUser::toScreen(s->window, s->bounds.getCentre()));
    };
    const auto noAnswerShown = [&] {
        return find("ProgBar").has_value()
               && find("juce::Label", [](const BundleProbes::Shown& s) { return s.text == "NO ANSWER"; }).has_value();
    };
    // The host sizes the plug-in's own window; true once what is in front has been laid out anew.
    const auto resizeFromHost = [&](int width, int height, const char* inFront) {
        const auto shown = find(inFront);
        if (! shown.has_value()
            || ! DesktopUser::xdotool({ "windowsize", juce::String(shown->window), juce::String(width), juce::String(height) }))
            return false;
        return Wait::until([&] {
            const auto now = find(inFront);
            return now.has_value() && now->bounds.getWidth() == width;
        }, kPatienceMs, true);
    };

    ASSERT_TRUE(m_Probes->silence(true));
    ASSERT_TRUE(clickOn(button("BANKS", onTopBar)));
    ASSERT_TRUE(Wait::until([&] { return find("BankComp").has_value(); }, kPatienceMs, true));
    {
        MenuPicker picker(*m_Probes, juce::StringArray { "Receive Program Bank ", "Factory Bank 2" });
        ASSERT_TRUE(clickOn(button("MIDI", onPage)));
        ASSERT_TRUE(picker.finish()) << picker.seenItems().joinIntoString(", ").toStdString();
    }
    ASSERT_TRUE(Wait::until(noAnswerShown, 20000, true)) << "the receive never stopped";
    ASSERT_TRUE(resizeFromHost(1000, 630, "ProgBar"));
    step("resized under the overlay");
    ASSERT_TRUE(clickOn(button("CANCEL", onPage)));
    EXPECT_TRUE(Wait::until([&] { return ! find("ProgBar").has_value(); }, kPatienceMs, true))
        << "one click on CANCEL closes the overlay";
    ASSERT_TRUE(m_Probes->silence(false));

    ASSERT_TRUE(clickOn(button("WRITE", onTopBar)));
    ASSERT_TRUE(Wait::until([&] { return find("WriteSnd").has_value(); }, kPatienceMs, true));
    ASSERT_TRUE(resizeFromHost(1200, 730, "WriteSnd"));
    step("resized under the write page");
    // The write page's CANCEL (the bank page has none).
    ASSERT_TRUE(clickOn(button("CANCEL", onPage)));
    EXPECT_TRUE(Wait::until([&] { return ! find("WriteSnd").has_value(); }, kPatienceMs, true))
        << "one click on CANCEL closes the write page";
    EXPECT_TRUE(find("BankComp").has_value());
}
