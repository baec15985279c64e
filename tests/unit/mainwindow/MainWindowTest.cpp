/*
 * Drives main windows (MainComp) built on a TervixAudioProcessor whose device state talks to one
 * in-process virtual MIDI port, checking layout and saved geometry, the geometry record, how
 * update codes are applied, bank transfers, the MIDI setup window, shared images, and what holding
 * and closing do to notes and host gestures. The fixture logs every byte the port receives in
 * m_Sent, and tests wait on that log instead of sleeping. Windows come from openWindow, which
 * constructs and then calls Constuct; tests that need the instrument to hear anything call
 * openOutput first. applyPosted runs what was posted, so checks after it see what the queued
 * update codes did.
 */
#include <gtest/gtest.h>

#include "support/Wait.h"
#include "support/ProtocolFixture.h"
#include "support/PanelMouse.h"
#include "device/FileMan.h"
#include "device/UpdateCode.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_Sync.h"
#include "mainwindow/MainComp.h"
#include "widgets/KeyBrd.h"
#include "widgets/WheelCnt.h"
#include "widgets/HmsCont.h"
#include "widgets/KeyOverlay.h"
#include "params/Numbering.h"
#include "support/Wait.h"
#include "widgets/PianoKey.h"
#include "widgets/PianoPad.h"
#include "widgets/KeyPlayClass.h"
#include "mainwindow/BankComp.h"
#include "widgets/MenuRunner.h"
#include "widgets/ProgBar.h"
#include "editor/EditorPanel.h"
#include "editor/GroupClass.h"
#include "widgets/P_Pad.h"
#include "widgets/P_Slider.h"
#include "widgets/ScaledImageCache.h"
#include "plugin/PluginProcessor.h"
#include "resources/ImageSet.h"
#include "support/OnScreen.h"
#include "support/Artefacts.h"
#include "support/TestEdition.h"

#include <thread>

namespace
{
// A processor whose device state talks to one in-process port, and main windows built for it.
class MainWindow : public ::testing::Test
{
protected:
    // The receiver is installed before the processor exists, so anything sent from the processor's
    // construction onwards lands in m_Sent.
    MainWindow()
    {
        // The only port of the backend; index 0 in openOutput and the "P12 Port" entry in the MIDI
        // window's lists both refer to it.
        m_Device = m_Backend.addDevice("P12 Port");
        m_Device->setReceiver([this](const juce::uint8* data, int size) { m_Sent.add(data, size); });
        m_Processor = std::make_unique<TervixAudioProcessor>();
    }

    ~MainWindow() override
    {
        // The processor goes first, so bytes it sends while shutting down still reach a receiver
        // whose lambda captures this fixture; only then is the receiver cleared, so the device
        // stops calling into a fixture being destroyed.
        m_Processor.reset();
        m_Device->setReceiver({});
    }

    MidiCntrState& state() { return m_Processor->m_State; }

    std::unique_ptr<MainComp> openWindow()
    {
        auto window = std::make_unique<MainComp>(m_Processor.get());
        window->Constuct();
        return window;
    }

    void openOutput()
    {
        // Rescans the backend before opening, so the port added in the constructor is in the list;
        // index 0 is that single port.
        state().m_Ports->updateDeviceList(false);
        state().open_Device(false, 0);
        // An ASSERT here only returns from this helper; a test that calls it keeps running after a
        // failure.
        ASSERT_TRUE(state().m_Ports->m_OutOpen.load());
    }

    // Waits until bytes, in this order, have reached the instrument.
    bool instrumentReceived(const Bytes& bytes)
    {
        // std::search looks for the bytes as one contiguous run anywhere in the log, not only at
        // its start, so earlier traffic such as the opening poll does not hide a match.
        return m_Sent.waitFor(
            [&](const Bytes& sent) { return std::search(sent.begin(), sent.end(), bytes.begin(), bytes.end()) != sent.end(); },
            20000);
    }

    // Everything queued on the output before this call has reached the instrument: a marker queued
    // now (active sensing, which the plug-in never sends) comes after it.
    bool outputPassed()
    {
        // One event at sample offset 0, timestamped now, so it is queued behind everything already
        // waiting on the output.
        juce::MidiBuffer marker;
        marker.addEvent(juce::MidiMessage(0xFE), 0);
        // Because the output delivers in order, seeing this marker in the log means all earlier
        // output has already gone out.
        state().m_Ports->sendBlockAt(marker, juce::Time::getMillisecondCounterHiRes(), 1000.0);
        return instrumentReceived({ 0xFE });
    }

    // What was posted so far has run: the window has applied the codes posted before.
    static void applyPosted() { EXPECT_TRUE(Wait::posted()) << "the message loop did not run what was posted"; }

    // Stored bounds are kept as x, y, width, height, the same order juce::Rectangle takes them.
    static juce::Rectangle<int> rectOf(const juce::int32 (&r)[4]) { return { r[0], r[1], r[2], r[3] }; }

    // Declared first, so the temporary home outlives every other member, including the processor
    // that writes its files there.
    TempHome m_Home;
    VirtualMidiBackend m_Backend;
    // Declared after m_Backend, so it is built after the backend and undone before it; while the
    // fixture lives, the code under test uses this backend.
    ScopedBackend m_UseBackend { m_Backend };
    VirtualMidiDevice::Ptr m_Device;
    // Declared before m_Processor, so the log outlives the processor in any case.
    ByteLog m_Sent;
    std::unique_ptr<TervixAudioProcessor> m_Processor;
};

// The poll a newly opened window sends to the instrument; several tests wait for it before
// clearing the log.
const Bytes kGlobalRequest { 0xF0, 0x01, 0x2B, 0x0E, 0xF7 };

// A knob of the editor panel with room to move up; given a window, one that takes a press at its
// centre there.
HmsCont* ShownKnob(juce::Component& panel, juce::Component* top = nullptr)
{
    // Depth first in child order: a match inside an earlier child is returned before any later
    // sibling is looked at.
    for (auto* child : panel.getChildren())
    {
        if (auto* knob = dynamic_cast<HmsCont*>(child))
        {
            // Without a top component every knob passes this part; with one, the knob must be
            // showing and be what top hit-tests at the knob's centre, so no other component, such
            // as the drawer, lies over it.
            const bool takesPress = top == nullptr
                                    || (knob->isShowing()
                                        && top->getComponentAt(top->getLocalPoint(knob, knob->getLocalBounds().getCentre()))
                                               == knob);
            // Only knob-kind controls at a scale of at least their flash limit, with at least six
            // steps left below m_Max.
            if (knob->m_Kind == HmsCont::kindKnob && knob->m_Scale >= knob->m_FlashLimit && takesPress
                && knob->m_Value + 6 <= knob->m_Max)
                return knob;
        }
        // Recurses into every child, so knobs nested inside groups are found as well.
        if (auto* found = ShownKnob(*child, top))
            return found;
    }
    return nullptr;
}

// A main window in a top-level window on the test display, the splash closed and the drawer open,
// pressed and dragged through the window's own mouse input (JUCE then takes the button as held).
struct WindowOnDesktop
{
    explicit WindowOnDesktop(std::unique_ptr<MainComp> opened) : window(std::move(opened))
    {
        // The top component is made just as large as the window so the whole window can take mouse
        // input.
        top.setSize(window->getWidth(), window->getHeight());
        top.addAndMakeVisible(*window);
        // Putting it on the desktop gives it a peer, which hold needs in order to inject mouse
        // events.
        top.addToDesktop(0);
        top.setVisible(true);
        window->Show_Window(102, false, 0);   // the splash
        // Y 500 lies above the editor's bottom (710 by default), so the drawer sits over part of
        // the editor.
        window->m_Keyboard->setTopLeftPosition(0, 500);
    }

    ~WindowOnDesktop()
    {
        // The peer goes before the window is unparented; the window member is destroyed after this
        // body, and by then it is no longer a child of top.
        top.removeFromDesktop();
        top.removeAllChildren();
    }

    // The left button held down at local in c, which must take it there.
    void hold(juce::Component& c, juce::Point<int> local)
    {
        // Mouse events go to the peer in top's coordinates, so the local point is converted first.
        const auto at = top.getLocalPoint(&c, local);
        auto* hit = top.getComponentAt(at);
        // If some other component would take the event at that point, the press would go there
        // instead; the ASSERT returns from hold only.
        ASSERT_TRUE(hit == &c || c.isParentOf(hit)) << "in view";
        ASSERT_NE(top.getPeer(), nullptr);
        // The left-button modifier is always set: the first call is a press, a second one at
        // another point is a drag, and with no release JUCE keeps the button down.
        top.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    // Pressed at c's centre and dragged up by up pixels.
    void holdUp(juce::Component& c, int up)
    {
        // Both events use c's own coordinates; the second is the same centre moved up by the given
        // pixels.
        const auto centre = c.getLocalBounds().getCentre();
        hold(c, centre);
        hold(c, centre - juce::Point<int>(0, up));
    }

    juce::Component top;
    std::unique_ptr<MainComp> window;
};
} // namespace

TEST_F(MainWindow, ConstructionRegistersNowhereAndConstuctRegistersOnce)
{
    // A plain construction, without Constuct, must leave the state's lists and the component
    // itself untouched.
    MainComp window(m_Processor.get());
    EXPECT_FALSE(state().m_UpdateListeners.contains(&window));
    EXPECT_FALSE(state().m_stateListeners.contains(&window));
    EXPECT_EQ(window.getNumChildComponents(), 0);
    EXPECT_TRUE(window.getBounds().isEmpty());

    window.Constuct();
    // Calling Constuct twice must not add the window a second time; the checks after it show one
    // entry, and it is the last one.
    window.Constuct();
    EXPECT_EQ(state().m_UpdateListeners.indexOf(&window), state().m_UpdateListeners.size() - 1);
    EXPECT_EQ(state().m_UpdateListeners.size(), 1);
    EXPECT_EQ(state().m_stateListeners.size(), 1);
}

TEST_F(MainWindow, FirstOpeningTakesTheDefaultLayoutShowsTheSplashAndPolls)
{
    openOutput();
    // Both flags are set before opening, so the checks below show that opening clears them.
    state().m_TransferDialog = true;
    state().m_BankReceive = true;
    {
        auto window = openWindow();
        // Default layout: a 1200 by 730 window over a 710 high editor, and a 172 high drawer at y
        // 710 that reaches 882, past the window's bottom.
        EXPECT_EQ(window->getWidth(), 1200);
        EXPECT_EQ(window->getHeight(), 730);
        EXPECT_EQ(window->m_Editor->getBounds(), juce::Rectangle<int>(0, 0, 1200, 710));
        EXPECT_EQ(window->m_Keyboard->getBounds(), juce::Rectangle<int>(0, 710, 1200, 172));
        EXPECT_FALSE(state().m_TransferDialog.load());
        EXPECT_FALSE(state().m_BankReceive.load());
        EXPECT_TRUE(state().m_SplashShown);
        EXPECT_TRUE(window->m_AboutShown);

        const auto& g = state().m_Geometry;
        EXPECT_EQ(rectOf(g.mainBounds), juce::Rectangle<int>(0, 0, 1200, 730));
        EXPECT_EQ(rectOf(g.editorBounds), juce::Rectangle<int>(0, 0, 1200, 710));
        EXPECT_EQ(rectOf(g.keyboardBounds), juce::Rectangle<int>(0, 710, 1200, 172));
        EXPECT_FLOAT_EQ(g.editorScale, 1.0f);
        EXPECT_FLOAT_EQ(g.keyboardScale, 1.0f);

        EXPECT_TRUE(instrumentReceived(kGlobalRequest));
        applyPosted();
        // The status stays OFF-LINE once the posted codes have run, since nothing is fed back to
        // the port here to answer the poll.
        EXPECT_EQ(window->m_Keyboard->m_StatusText, "OFF-LINE");
    }
    // A second window of the same processor shows the splash again: once per opening.
    auto again = openWindow();
    EXPECT_TRUE(state().m_SplashShown);
    EXPECT_TRUE(again->m_AboutShown);
}

TEST_F(MainWindow, SavedSizesAndScalesAreLimited)
{
    struct Case
    {
        int width, height;
        float editorScale, keyboardScale;
        int keyboardHeight;
        juce::Rectangle<int> main, editor, keyboard;
        float keptKeyboardScale;
    };
    // Worked case: at 1000 by 600 with keyboard scale 0.8 and height 120, the drawer is 1000 × 0.8
    // = 800 wide and 120 × 0.8 = 96 high, placed at the editor's bottom, 838. A size of 99 by 50
    // falls back to 1200 by 730, editor scales of 2.0 and 0.05 give 1030 and 710 high editors, and
    // keyboard scales of 0.1 and 1.2 both end up as 1.0.
    const Case cases[] = {
        { 1000, 600, 1.2f, 0.8f, 120, { 0, 0, 1000, 600 }, { 0, 0, 1000, 838 }, { 0, 838, 800, 96 }, 0.8f },
        { 99, 50, 1.0f, 1.0f, 172, { 0, 0, 1200, 730 }, { 0, 0, 1200, 710 }, { 0, 710, 1200, 172 }, 1.0f },
        { 1200, 730, 2.0f, 0.1f, 30, { 0, 0, 1200, 730 }, { 0, 0, 1200, 1030 }, { 0, 1030, 1200, 172 }, 1.0f },
        // At 1.2 the drawer would be wider than the window: it takes 1.0.
        { 1200, 730, 0.05f, 1.2f, 200, { 0, 0, 1200, 730 }, { 0, 0, 1200, 710 }, { 0, 710, 1200, 200 }, 1.0f },
    };
    for (const auto& c : cases)
    {
        auto& g = state().m_Geometry;
        // Geometry is reset for each case, so values from a window closed in an earlier iteration
        // do not carry over.
        g = {};
        g.mainBounds[2] = c.width;
        g.mainBounds[3] = c.height;
        g.savedEditorScale = c.editorScale;
        g.savedKeyboardScale = c.keyboardScale;
        // In the last case the height of 200 is used as is, since that case runs at a keyboard
        // scale of 1.0.
        g.savedKeyboardHeight = c.keyboardHeight;

        auto window = openWindow();
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height));
        EXPECT_EQ(window->getBounds(), c.main);
        EXPECT_EQ(window->m_Editor->getBounds(), c.editor);
        EXPECT_EQ(window->m_Keyboard->getBounds(), c.keyboard);
        EXPECT_FLOAT_EQ(state().m_KeyboardScale, c.keptKeyboardScale);
        // The restored scale stays as read, but for one too small to use.
        EXPECT_FLOAT_EQ(g.savedKeyboardScale, c.keyboardScale < 0.2f ? 1.0f : c.keyboardScale);
    }
}

TEST_F(MainWindow, SavedSizeBeyondTheMonitorIsCutToIt)
{
    auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // The test needs a real display area to compare with, so it is skipped when there is none.
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    const auto area = display->userArea;
    // The saved size is 500 wider and 1 taller than the user area; both sides come out as the user
    // area less 10.
    state().m_Geometry.mainBounds[2] = area.getWidth() + 500;
    state().m_Geometry.mainBounds[3] = area.getHeight() + 1;
    auto window = openWindow();
    EXPECT_EQ(window->getWidth(), area.getWidth() - 10);
    EXPECT_EQ(window->getHeight(), area.getHeight() - 10);
}

TEST_F(MainWindow, ResizingLaysOutAndRecordsTheGeometry)
{
    state().m_Geometry.savedKeyboardScale = 0.8f;
    auto window = openWindow();
    // Worked: at 900 by 500 the editor keeps its height of 710, and the drawer is 900 × 0.8 = 720
    // wide and 172 × 0.8 = 137.6, stored as 137, high.
    window->setBounds(0, 0, 900, 500);
    const auto& g = state().m_Geometry;
    EXPECT_EQ(rectOf(g.mainBounds), juce::Rectangle<int>(0, 0, 900, 500));
    EXPECT_EQ(rectOf(g.editorBounds), juce::Rectangle<int>(0, 0, 900, 710));
    // A layout keeps the keyboard's saved scale, corner drag after corner drag.
    EXPECT_EQ(rectOf(g.keyboardBounds), juce::Rectangle<int>(0, 710, 720, 137));
    EXPECT_FLOAT_EQ(g.keyboardScale, 0.8f);
    // A second resize scales from the saved 0.8 again: 1000 × 0.8 = 800 wide with the same height
    // of 137, so the scale does not drift from one resize to the next.
    window->setBounds(0, 0, 1000, 520);
    EXPECT_EQ(rectOf(g.keyboardBounds), juce::Rectangle<int>(0, 710, 800, 137));
    EXPECT_FLOAT_EQ(g.keyboardScale, 0.8f);
    EXPECT_FLOAT_EQ(state().m_KeyboardScale, 0.8f);
}

TEST_F(MainWindow, ClosingLeavesBothListsAndWritesTheGeometryFile)
{
    const auto file = FileMan::setting_LTWHFile();
    {
        auto window = openWindow();
        // The editor scale set below reaches the file as 1200 in its last pair of values, scales
        // being stored in thousandths.
        window->setBounds(0, 0, 1000, 600);
        state().m_Geometry.editorScale = 1.2f;
    }
    // Closing takes the window off both listener lists before the file is checked.
    EXPECT_TRUE(state().m_UpdateListeners.isEmpty());
    EXPECT_TRUE(state().m_stateListeners.isEmpty());

    juce::MemoryBlock written;
    ASSERT_TRUE(file.loadFileAsData(written));
    const juce::uint8 expected[28] = { 0, 0, 0, 0, 0x03, 0xE8, 0x02, 0x58,           // main 0, 0, 1000, 600
                                       0, 0, 0, 0, 0x03, 0xE8, 0x02, 0xC6,           // editor 0, 0, 1000, 710
                                       0, 0, 0x02, 0xC6, 0x03, 0xE8, 0, 172,         // keyboard 0, 710, 1000, 172
                                       0x04, 0xB0, 0x03, 0xE8 };                     // 1200, 1000
    // The record is always 100 bytes: 14 values of two bytes each, then zeros.
    ASSERT_EQ(written.getSize(), 100u);
    EXPECT_EQ(juce::MemoryBlock(written.getData(), 28), juce::MemoryBlock(expected, 28));
    for (size_t i = 28; i < 100; ++i)
        EXPECT_EQ(written[i], 0) << i;
}

TEST_F(MainWindow, GeometryFilesOfEitherLayoutReopenTheSameWindow)
{
    // Files written before the positions were kept hold 0 there; both kinds give the same window.
    const struct { const char* what; juce::uint8 editorY, keyboardY; } files[] = { { "old", 0, 0 }, { "new", 0, 0xC6 } };
    for (const auto& f : files)
    {
        // Both records give the same main size, editor height, drawer height of 150 and scales;
        // they differ only in the editor's y and the keyboard's y, zero in the "old" one.
        juce::uint8 bytes[100] = { 0, 0, 0, 0, 0x03, 0xE8, 0x02, 0x58,
                                   0, 0, 0, f.editorY, 0x03, 0xE8, 0x02, 0xC6,
                                   0, 0, f.keyboardY == 0 ? juce::uint8(0) : juce::uint8(0x02), f.keyboardY, 0x03, 0xE8, 0, 150,
                                   0x03, 0x20, 0x03, 0xE8 };
        // The file is written before the geometry is cleared and loaded, and LoadGeometry runs
        // before the window opens, so the window is built from what was read.
        ASSERT_TRUE(FileMan::setting_LTWHFile().replaceWithData(bytes, sizeof(bytes)));
        state().m_Geometry = {};
        MainComp::LoadGeometry(state());
        auto window = openWindow();
        SCOPED_TRACE(f.what);
        EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(0, 0, 1000, 600));
        EXPECT_FLOAT_EQ(state().m_Geometry.editorScale, 0.8f);
        // The drawer's height comes from the record's keyboard height, read back as the saved
        // keyboard height.
        EXPECT_EQ(window->m_Keyboard->getHeight(), 150);
    }
}

TEST_F(MainWindow, ClosingWithTheGeometryPathTakenByAFolderWritesNothing)
{
    const auto file = FileMan::setting_LTWHFile();
    // A folder stands where the geometry file would go; closing the window must leave that folder
    // in place.
    ASSERT_TRUE(file.createDirectory());
    // Opens a window and closes it at once, which is enough to make closing write its geometry.
    openWindow().reset();
    EXPECT_TRUE(file.isDirectory());
}

TEST(MainWindowGeometry, RecordRoundTripAndReading)
{
    // Every one of the fourteen values is written, positions included, as a signed 16-bit number.
    MidiCntrState::Geometry g;
    const int main[4] = { 3, 4, 1200, 730 };
    const int editor[4] = { 5, 6, 1200, 700 };
    const int keyboard[4] = { 7, 710, 1100, 172 };
    std::copy(std::begin(main), std::end(main), g.mainBounds);
    std::copy(std::begin(editor), std::end(editor), g.editorBounds);
    std::copy(std::begin(keyboard), std::end(keyboard), g.keyboardBounds);
    g.editorScale = 0.7f;
    g.keyboardScale = 1.2f;

    // Built from g alone, with no window; the record holds the three bounds in order, then both
    // scales.
    const auto record = MainComp::GeometryRecord(g);
    ASSERT_EQ(record.getSize(), 100u);
    const auto* bytes = static_cast<const juce::uint8*>(record.getData());
    // The scales come last as thousandths: 0.7 is stored as 700 and 1.2 as 1200.
    const int expected[14] = { 3, 4, 1200, 730, 5, 6, 1200, 700, 7, 710, 1100, 172, 700, 1200 };
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ((bytes[2 * k] << 8) | bytes[2 * k + 1], expected[k]) << "value " << k;

    MidiCntrState::Geometry read;
    ASSERT_TRUE(MainComp::ReadGeometryRecord(record, read));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(read.mainBounds[i], main[i]) << i;
        EXPECT_EQ(read.editorBounds[i], editor[i]) << i;
        EXPECT_EQ(read.keyboardBounds[i], keyboard[i]) << i;
    }
    // Reading also fills the saved keyboard height from the keyboard's height, and the saved
    // scales from the scales read.
    EXPECT_EQ(read.savedKeyboardHeight, 172);
    EXPECT_FLOAT_EQ(read.editorScale, 0.7f);
    EXPECT_FLOAT_EQ(read.savedEditorScale, 0.7f);
    EXPECT_FLOAT_EQ(read.keyboardScale, 1.2f);
    EXPECT_FLOAT_EQ(read.savedKeyboardScale, 1.2f);
    // Saved again, the scales keep their thousandths.
    EXPECT_EQ(MainComp::GeometryRecord(read), record);

    // Values are signed: 0x8000 and 0xFFFF read back as negative numbers, which the window then
    // treats as sizes too small to use.
    auto damaged = record;
    // Bytes 4 to 7 hold the main width and height, the third and fourth values.
    damaged[4] = static_cast<char>(0x80);
    damaged[5] = 0;
    damaged[6] = static_cast<char>(0xFF);
    damaged[7] = static_cast<char>(0xFF);
    ASSERT_TRUE(MainComp::ReadGeometryRecord(damaged, read));
    // 0x8000 read as signed is −32768, and 0xFFFF is −1.
    EXPECT_EQ(read.mainBounds[2], -32768);
    EXPECT_EQ(read.mainBounds[3], -1);
}

TEST(MainWindowGeometry, ShortRecordChangesNothingAnd28BytesAreUsedWhole)
{
    // All zeros but the two scales: the editor scale field reads back as 1.0 and the keyboard one
    // as 1.2, as the checks below show.
    juce::MemoryBlock record(28, true);
    record[25] = static_cast<char>(0xE8);
    record[24] = 0x03;
    record[26] = 0x04;
    record[27] = static_cast<char>(0xB0);

    MidiCntrState::Geometry g;
    g.mainBounds[2] = 77;
    // One byte short is rejected and g is left exactly as it was: the width of 77 remains and the
    // saved editor scale keeps its default of 1.0.
    EXPECT_FALSE(MainComp::ReadGeometryRecord(juce::MemoryBlock(record.getData(), 27), g));
    EXPECT_EQ(g.mainBounds[2], 77);
    EXPECT_FLOAT_EQ(g.savedEditorScale, 1.0f);

    // Exactly 28 bytes are enough: even the zero width is taken from the record.
    ASSERT_TRUE(MainComp::ReadGeometryRecord(record, g));
    EXPECT_EQ(g.mainBounds[2], 0);
    EXPECT_FLOAT_EQ(g.editorScale, 1.0f);
    EXPECT_FLOAT_EQ(g.savedEditorScale, 1.0f);
    EXPECT_FLOAT_EQ(g.keyboardScale, 1.2f);
    EXPECT_FLOAT_EQ(g.savedKeyboardScale, 1.2f);
}

TEST_F(MainWindow, UpdateCodesAreAppliedByKind)
{
    auto window = openWindow();
    // The opening poll's own codes are drained first, so every case starts from the window's state
    // after opening.
    applyPosted();

    struct Case
    {
        juce::uint32 code;
        int modWheel, pitchWheel, section;
        const char* status;
    };
    // Cases run in order on one window, so each row's expected values include what earlier rows
    // left. A bend of 16383 shows as 16383 >> 7 = 127 even on channel 16, and 8192 as 64;
    // GlobalsReceived sets the online status and GlobalRequestSent brings back OFF-LINE; no note,
    // bend or controller code moves the section.
    const Case cases[] = {
        { UpdateCode::controller(1, 1, 1), 1, 64, 1, "OFF-LINE" },
        { UpdateCode::controller(3, 7, 99), 1, 64, 1, "OFF-LINE" },             // other controllers: nothing
        { UpdateCode::pitchBend(16, 16383), 1, 127, 1, "OFF-LINE" },            // channel not read
        { UpdateCode::pitchBend(1, 8192), 1, 64, 1, "OFF-LINE" },
        { UpdateCode::plain(UpdateCode::GlobalsReceived), 1, 64, 1, "DSI:  PROPHET 12 MDL ON-LINE" },
        { UpdateCode::keyPlay(726), 1, 64, 1, "DSI:  PROPHET 12 MDL ON-LINE" }, // digit 0: nothing
        { UpdateCode::keyPlay(730), 1, 64, 4, "DSI:  PROPHET 12 MDL ON-LINE" },
        { UpdateCode::keyPlay(727), 1, 64, 1, "DSI:  PROPHET 12 MDL ON-LINE" },
        { UpdateCode::keyPlay(734), 1, 64, 10, "DSI:  PROPHET 12 MDL ON-LINE" },
        { UpdateCode::keyPlay(735), 1, 64, 11, "DSI:  PROPHET 12 MDL ON-LINE" },
        { UpdateCode::keyPlay(736), 1, 64, 11, "DSI:  PROPHET 12 MDL ON-LINE" },
        { UpdateCode::noteOn(1, 60, 100), 1, 64, 11, "DSI:  PROPHET 12 MDL ON-LINE" },
        { UpdateCode::noteOff(1, 1), 1, 64, 11, "DSI:  PROPHET 12 MDL ON-LINE" },
        { UpdateCode::plain(UpdateCode::GlobalRequestSent), 1, 64, 11, "OFF-LINE" },
    };
    for (const auto& c : cases)
    {
        state().Internal_UpdInt(c.code);
        // Each code is posted and then drained, as a code from another thread would be.
        applyPosted();
        SCOPED_TRACE(juce::String::toHexString(static_cast<int>(c.code)));
        EXPECT_EQ(window->m_Keyboard->m_ModWheel->m_Value, c.modWheel);
        EXPECT_EQ(window->m_Keyboard->m_PitchWheel->m_Value, c.pitchWheel);
        EXPECT_EQ(window->m_Editor->CurrentSection(), c.section);
        EXPECT_EQ(window->m_Keyboard->m_StatusText, c.status);
    }

    // The same section map answers update_GUI_norm; other kinds do nothing there.
    window->update_GUI_norm(0x210002D8);
    EXPECT_EQ(window->m_Editor->CurrentSection(), 2);
    window->update_GUI_norm(0x100002DB);
    EXPECT_EQ(window->m_Editor->CurrentSection(), 2);
}

TEST_F(MainWindow, SlidersFollowTheValuesLastSent)
{
    auto window = openWindow();
    // Index 0 goes to m_Slider1, index 1 to m_SliderPress, index 2 to m_Slider2.
    state().m_SentSliders[0] = 10;
    state().m_SentSliders[1] = 20;
    state().m_SentSliders[2] = 30;
    // Called directly on the window, not posted, so the copy is done by the time the checks run.
    window->Update_From_State(UpdateCode::plain(UpdateCode::SlidersSent));
    EXPECT_EQ(state().m_Slider1, 10);
    EXPECT_EQ(state().m_SliderPress, 20);
    EXPECT_EQ(state().m_Slider2, 30);
}

TEST_F(MainWindow, SliderColumnsAndPadFollowSliderValuesFromElsewhere)
{
    // The SLIDERS group is buffered to an image: what the window shows of a widget is that image,
    // brought up to date only where the widget asked for a repaint. A value from the host is
    // stored before its code is posted; one sent by another control is stored by the window.
    auto window = openWindow();
    // Arrangement 11 shows the SLIDERS group as Group(0, 0), as the ASSERT after it requires.
    window->m_Editor->ArrangeMe(11);
    auto* sliders = window->m_Editor->Group(0, 0);
    ASSERT_TRUE(sliders->isVisible() && sliders->m_InView);
    // Compares what the buffered image holds at the widget's bounds with a fresh snapshot of the
    // same area; the two differ when the widget did not ask for a repaint after its value changed.
    const auto shownAsDrawn = [&](juce::Component& widget) {
        return SameImage(OnScreen(*sliders).getClippedImage(widget.getBounds()).createCopy(),
                         sliders->createComponentSnapshot(widget.getBounds()));
    };
    // Values go up, back down and repeat between rows, and in the second half the window finds
    // them already stored, so no value change goes unnoticed whichever side stored it.
    const struct { int slider1, press, slider2; bool storedFirst; } cases[] = {
        { 10, 20, 30, false }, { 100, 20, 30, false }, { 100, 0, 64, false }, { 0, 0, 0, false },
        { 64, 0, 96, true },   { 20, 0, 110, true },   { 20, 40, 110, true }, { 0, 0, 0, true },
    };
    // Draws the group once before the cases, so each later comparison depends on repaints caused
    // by that case.
    OnScreen(*sliders);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.slider1) + " " + std::to_string(c.press) + " " + std::to_string(c.slider2)
                     + (c.storedFirst ? " stored first" : ""));
        state().m_SentSliders[0] = c.slider1;
        state().m_SentSliders[1] = c.press;
        state().m_SentSliders[2] = c.slider2;
        if (c.storedFirst)
        {
            state().m_Slider1 = c.slider1;
            state().m_Slider2 = c.slider2;
        }
        window->Update_From_State(UpdateCode::plain(UpdateCode::SlidersSent));
        EXPECT_TRUE(shownAsDrawn(*sliders->m_Slider1)) << "Slider 1";
        EXPECT_TRUE(shownAsDrawn(*sliders->m_Slider2)) << "Slider 2";
        EXPECT_TRUE(shownAsDrawn(*sliders->m_Pad)) << "pad";
    }
}

TEST_F(MainWindow, TheLastWindowToCloseFreesTheImagesItsWidgetsPrepared)
{
    // Resampled image pieces and knob shadows live only while a window does: a host that closes
    // the last editor and unloads the plug-in finds nothing of it left.
    ScaledImageCache::clear();
    ASSERT_EQ(ScaledImageCache::users(), 0);
    auto first = openWindow();
    auto second = openWindow();
    for (auto* window : { first.get(), second.get() })
    {
        // A scale other than 1.0 makes the widgets need resampled pieces, and the snapshot draws
        // them so the cache gets filled.
        window->m_Editor->ScaleMe(0.8f);
        window->createComponentSnapshot(window->getLocalBounds());
    }
    EXPECT_GT(ScaledImageCache::size(), 0);
    EXPECT_GT(ScaledImageCache::discCount(), 0);

    first.reset();
    EXPECT_GT(ScaledImageCache::size(), 0) << "still drawn by the other window";
    // The remaining window draws again after the first one closed, so the pieces it uses are still
    // in use when it closes.
    second->createComponentSnapshot(second->getLocalBounds());
    second.reset();
    // Once the last window has closed, there are no users, no pieces and no shadows left.
    EXPECT_EQ(ScaledImageCache::users(), 0);
    EXPECT_EQ(ScaledImageCache::size(), 0);
    EXPECT_EQ(ScaledImageCache::discCount(), 0);

    // A window opened afterwards prepares its images afresh.
    auto third = openWindow();
    third->createComponentSnapshot(third->getLocalBounds());
    EXPECT_GT(ScaledImageCache::discCount(), 0);
}

TEST_F(MainWindow, CodesPostedFromOtherThreadsAreDrainedInOrderOnTheMessageThread)
{
    auto window = openWindow();
    // The opening poll's own codes run first, so the wheel starts centred at 64 and the status
    // reads OFF-LINE.
    applyPosted();

    std::thread poster([this] {
        for (int bend = 0; bend < 50; ++bend)
            state().Internal_UpdInt(UpdateCode::pitchBend(1, bend << 7));
        state().Internal_UpdInt(UpdateCode::plain(UpdateCode::GlobalsReceived));
    });
    // Joined before any check, so all 51 codes are queued by the time the window is looked at.
    poster.join();
    // Nothing is applied on the posting thread.
    EXPECT_EQ(window->m_Keyboard->m_PitchWheel->m_Value, 64);
    EXPECT_EQ(window->m_Keyboard->m_StatusText, "OFF-LINE");

    applyPosted();
    // The last bend was 49 << 7, shown as 49: the codes were applied in the order they were
    // posted, and the last one wins.
    EXPECT_EQ(window->m_Keyboard->m_PitchWheel->m_Value, 49);
    EXPECT_EQ(window->m_Keyboard->m_StatusText, "DSI:  PROPHET 12 MDL ON-LINE");
    // The window took every queued code, so the state has nothing left to hand out.
    EXPECT_TRUE(state().TakeUpdateCodes().isEmpty());
}

TEST_F(MainWindow, KeyPlayCommandsReachTheWindowThroughItsStateListener)
{
    auto window = openWindow();
    // Unlike keyPlay(726) in the update-code test, which changes nothing, this call with a second
    // argument of 4 moves the editor to section 4.
    state().KeyPlayCommand(726, 4);
    applyPosted();
    EXPECT_EQ(window->m_Editor->CurrentSection(), 4);
}

TEST_F(MainWindow, BankReceiveStartsWithTheFirstRequestAndFollowsItsCodes)
{
    openOutput();
    auto window = openWindow();

    struct Case
    {
        int choice, mode, firstBank;
    };
    // Menu choice, transfer mode it sets and first bank requested: choice 6 gives mode 0 from bank
    // 5, choice 1 mode 0 from bank 0, choice 200 mode 777 from bank 0, and choice 250 mode 778
    // from bank 4.
    const Case receives[] = { { 6, 0, 5 }, { 1, 0, 0 }, { 200, 777, 0 }, { 250, 778, 4 } };
    for (const auto& c : receives)
    {
        SCOPED_TRACE(c.choice);
        // The log is cleared each round, so the request searched for below is this round's own.
        m_Sent.take();
        window->BankPopupMIDI(c.choice);
        EXPECT_EQ(state().m_TransferMode, c.mode);
        EXPECT_TRUE(state().m_TransferDialog.load());
        EXPECT_TRUE(state().m_BankReceive.load());
        ASSERT_NE(window->m_TransferBar, nullptr);
        EXPECT_EQ(window->m_TransferBar->m_Label->getText(), "-");
        // The first bank to ask for is carried in the request's fifth byte.
        EXPECT_TRUE(instrumentReceived({ 0xF0, 0x01, 0x2B, 0x05, static_cast<juce::uint8>(c.firstBank), 0x00, 0xF7 }));

        // Worked: progress 98 is shown as program 99 and stored as the bar's value, so the label
        // counts from one; progress 0 reads as program 1.
        window->Update_From_State(UpdateCode::bankProgress(5, 98));
        EXPECT_EQ(window->m_TransferBar->m_Text, "F2:99");
        EXPECT_EQ(window->m_TransferBar->m_Value, 98);
        window->Update_From_State(UpdateCode::bankProgress(0, 0));
        EXPECT_EQ(window->m_TransferBar->m_Text, "U1:1");

        // Finishing clears both flags, resets the mode to −1 and removes the bar.
        window->Update_From_State(UpdateCode::plain(UpdateCode::BankReceiveFinished));
        EXPECT_FALSE(state().m_TransferDialog.load());
        EXPECT_FALSE(state().m_BankReceive.load());
        EXPECT_EQ(state().m_TransferMode, -1);
        EXPECT_EQ(window->m_TransferBar, nullptr);

        // Progress after the overlay has closed does nothing.
        window->Update_From_State(UpdateCode::bankProgress(3, 4));
        EXPECT_EQ(window->m_TransferBar, nullptr);
    }
}

TEST_F(MainWindow, TransmitItemsOnlyShowTheOverlayAndOtherChoicesDoNothing)
{
    openOutput();
    auto window = openWindow();
    // The opening poll is awaited and then cleared from the log, so nothing left from opening
    // disturbs what follows.
    ASSERT_TRUE(instrumentReceived(kGlobalRequest));
    m_Sent.take();

    // Choices 9 and 0 leave the mode at −1 and open no bar.
    window->BankPopupMIDI(9);
    window->BankPopupMIDI(0);
    EXPECT_EQ(state().m_TransferMode, -1);
    EXPECT_EQ(window->m_TransferBar, nullptr);

    // A transmit asks first; "no" sends nothing and opens nothing.
    MenuRunner::setRunner([](juce::PopupMenu&) { return MenuRunner::kNo; });
    window->BankPopupMIDI(350);
    EXPECT_EQ(state().m_TransferMode, -1);
    EXPECT_EQ(window->m_TransferBar, nullptr);

    MenuRunner::setRunner([](juce::PopupMenu&) { return MenuRunner::kYes; });
    window->BankPopupMIDI(350);
    // The runner is reset right after use, so later tests get the default menu runner again.
    MenuRunner::setRunner({});
    EXPECT_EQ(state().m_TransferMode, 887);
    EXPECT_TRUE(state().m_TransferDialog.load());
    // A transmit sets the transfer dialog flag but not the receive flag.
    EXPECT_FALSE(state().m_BankReceive.load());
    // No button but the overlay's CANCEL ends the transfer.
    ASSERT_NE(window->m_TransferBar, nullptr);
    // Neither a null button nor the bank page's OK ends the transfer; only the bar's CANCEL sets
    // the mode back to −1.
    window->HmsBut_Change(nullptr);
    window->HmsBut_Change(window->m_BankPage->m_OkButton);
    EXPECT_EQ(state().m_TransferMode, 887);
    window->HmsBut_Change(window->m_TransferBar->m_CancelButton.get());
    EXPECT_EQ(state().m_TransferMode, -1);
    EXPECT_FALSE(state().m_TransferDialog.load());
    EXPECT_EQ(window->m_TransferBar, nullptr);
}

TEST_F(MainWindow, CancelStopsARunningReceive)
{
    openOutput();
    auto window = openWindow();
    // Choice 200 starts a receive in mode 777, which CANCEL must stop as well.
    window->BankPopupMIDI(200);
    window->HmsBut_Change(window->m_TransferBar->m_CancelButton.get());
    EXPECT_FALSE(state().m_BankReceive.load());
    EXPECT_FALSE(state().m_TransferDialog.load());
    EXPECT_EQ(state().m_TransferMode, -1);
}

TEST_F(MainWindow, MidiWindowOpensWithThePortListsAndPolls)
{
    openOutput();
    auto window = openWindow();
    // The opening poll is cleared from the log, so the poll found later is the one opening the
    // MIDI window sends.
    m_Sent.take();

    window->show_MIDI(true);
    ASSERT_NE(window->m_MidiWindow, nullptr);
    EXPECT_TRUE(window->m_MidiShown);
    EXPECT_EQ(window->m_MidiWindow->getParentComponent(), window.get());
    EXPECT_EQ(window->m_MidiWindow->getBounds(), window->getLocalBounds());
    // Each list starts with NONE before the port names.
    EXPECT_EQ(window->m_MidiWindow->m_InList, juce::StringArray("NONE", "P12 Port"));
    EXPECT_EQ(window->m_MidiWindow->m_OutList, juce::StringArray("NONE", "P12 Port"));
    // Only the output was opened, so the input stays at NONE (position 0) while the output sits on
    // the port (position 1).
    EXPECT_EQ(window->m_MidiWindow->m_InPos, 0);
    EXPECT_EQ(window->m_MidiWindow->m_OutPos, 1);
    EXPECT_TRUE(window->m_MidiWindow->m_OutOpen);
    EXPECT_TRUE(instrumentReceived(kGlobalRequest));
}

TEST_F(MainWindow, ClockBoxWritesTheSwitchAndTheSettingsFile)
{
    auto window = openWindow();
    window->show_MIDI(true);
    auto* midi = window->m_MidiWindow;
    for (const int value : { 1, 0 })
    {
        // Code 206 is the clock box; the window is called the way the MIDI window's change message
        // would call it.
        midi->m_Code = 206;
        midi->m_Value = value;
        window->changeListenerCallback(midi);
        EXPECT_EQ(state().m_ClockSend.load(), value == 1);
        // The switch is mirrored both in byte 7 of the settings block and in byte 7 of the
        // settings file.
        EXPECT_EQ(static_cast<juce::uint8>(state().GetSettings()[7]), value);
        juce::MemoryBlock file;
        ASSERT_TRUE(FileMan::SettingsBlockFile().loadFileAsData(file));
        EXPECT_EQ(static_cast<juce::uint8>(file[7]), value);
    }
}

TEST_F(MainWindow, ChoosingPortsOpensThemAndStoresTheirNames)
{
    auto window = openWindow();
    window->show_MIDI(true);
    auto* midi = window->m_MidiWindow;
    auto& ports = *state().m_Ports;

    struct Case
    {
        int code, value;
        const char* inName;
        const char* outName;
        bool inOpen, outOpen;
    };
    // Rows run in order on one window: code 300 chooses the input, 302 the output, and a value of
    // 0 means NONE.
    const Case cases[] = {
        { 300, 1, "P12 Port", "NONE", true, false },
        { 302, 1, "P12 Port", "P12 Port", true, true },
        { 300, 0, "NONE", "P12 Port", false, true },
        // A position beyond the list keeps the name and opens nothing there.
        { 302, 5, "NONE", "P12 Port", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.code) + " " + juce::String(c.value));
        midi->m_Code = c.code;
        midi->m_Value = c.value;
        window->changeListenerCallback(midi);
        EXPECT_EQ(state().m_PortNames[0], c.inName);
        EXPECT_EQ(state().m_PortNames[1], c.outName);
        EXPECT_EQ(ports.m_InOpen.load(), c.inOpen);
        EXPECT_EQ(ports.m_OutOpen.load(), c.outOpen);
        if (c.code == 300)
        {
            EXPECT_EQ(midi->m_InPos, c.value);
            EXPECT_EQ(midi->m_InOpen, c.inOpen);
        }
        else
        {
            EXPECT_EQ(midi->m_OutPos, c.value);
            EXPECT_EQ(midi->m_OutOpen, c.outOpen);
        }
    }
}

TEST_F(MainWindow, OkClosesTheMidiWindowAndWritesThePortFile)
{
    auto window = openWindow();
    window->Show_Window(102, false, 0);   // the splash
    window->show_MIDI(true);
    auto* midi = window->m_MidiWindow;
    // A SafePointer becomes null once the MIDI window is deleted, so it shows when that happens.
    juce::Component::SafePointer<juce::Component> alive(midi);
    midi->m_Code = 300;
    midi->m_Value = 1;
    // Chooses the port as input, so the file written on OK has something besides NONE in it.
    window->changeListenerCallback(midi);

    // Delivered the way JUCE delivers it: from the window's own change message.
    midi->m_Code = 203;
    // Code 203 is OK, sent from inside the MIDI window's own change message.
    midi->sendSynchronousChangeMessage();
    EXPECT_FALSE(window->m_MidiShown);
    // The window's pointer is cleared at once, but the component itself is deleted only later, on
    // the message loop.
    EXPECT_EQ(window->m_MidiWindow, nullptr);
    // Only the editor panel, the keyboard drawer and the hidden bank page stay.
    EXPECT_EQ(window->getNumChildComponents(), 3);

    const auto record = FileMan::MidiPortsFile().loadFileAsString();
    // The record holds the input name and the output name, each followed by its own separator
    // byte.
    EXPECT_TRUE(record.startsWith("P12 Port\x0F" "NONE\x10")) << record;

    applyPosted();
    // Only after the posted work has run is the MIDI window really gone, so nothing was deleted
    // during its own callback.
    EXPECT_EQ(alive.getComponent(), nullptr);

    // Messages after the window has gone change nothing.
    window->changeListenerCallback(nullptr);
    EXPECT_FALSE(window->m_MidiShown);
}

TEST_F(MainWindow, ClosingTheEditorWithTheMidiWindowOpenDoesNotWriteThePortFile)
{
    // Whatever the port file held before, possibly nothing, is what must be there afterwards.
    const auto before = FileMan::MidiPortsFile().loadFileAsString();
    {
        auto window = openWindow();
        window->show_MIDI(true);
        window->m_MidiWindow->m_Code = 300;
        window->m_MidiWindow->m_Value = 1;
        window->changeListenerCallback(window->m_MidiWindow);
    }
    // A port chosen without OK is not saved when the editor closes.
    EXPECT_EQ(FileMan::MidiPortsFile().loadFileAsString(), before);
}

TEST_F(MainWindow, LatencyPanelEditsGoToTheDeviceState)
{
    // The instrument edition is the one with a latency panel.
    ScopedEdition instrument(false);
    auto window = openWindow();
    window->show_MIDI(true);
    auto* latency = window->m_MidiWindow->m_Latency.get();
    ASSERT_NE(latency, nullptr);
    EXPECT_EQ(latency->m_Delays.size(), 7);

    // The window copies the mode and all seven delays into the device state when the panel reports
    // a change.
    latency->m_Mode = 401;
    latency->m_Delays = { 10, 20, 30, 40, 50, 60, 70 };
    window->changeListenerCallback(latency);
    EXPECT_EQ(state().m_DelayMode, 401);
    EXPECT_EQ(state().m_UserDelays[0], 10);
    EXPECT_EQ(state().m_UserDelays[6], 70);
}

TEST_F(MainWindow, ControllerEditionMidiWindowHasNoLatencyPanel)
{
    // The controller edition builds its MIDI window without the latency panel.
    ScopedEdition control(true);
    auto window = openWindow();
    window->show_MIDI(true);
    EXPECT_EQ(window->m_MidiWindow->m_Latency, nullptr);
}

TEST_F(MainWindow, ScanFlagFollowsTheScanWindow)
{
    auto window = openWindow();
    window->show_Scan(true);
    EXPECT_TRUE(state().m_ScanShown.load());
    window->show_Scan(false);
    EXPECT_FALSE(state().m_ScanShown.load());
}

// The shared images are the image set's, taken once with the processor: editors opened later,
// one after the other, draw from the very same images (the same pixel data, or none while the
// image set has no such name).
TEST_F(MainWindow, SharedImagesAreLoadedOncePerProcessor)
{
    // The image set's images held by the processor's state.
    auto& resor = state().m_Resor;
    const std::pair<const char*, juce::Image*> images[] = {
        { "knobDialX", &resor.m_KnobImages[0] },
        { "knob_indicators_blank", &resor.m_KnobImages[1] },
        { "knob_indicators_minus_zero_plus", &resor.m_KnobImages[2] },
        { "knob_indicators_shapes", &resor.m_KnobImages[3] },
        { "keyWhiteUp", &resor.m_KeyImages[0] },
        { "keyWhiteDn", &resor.m_KeyImages[1] },
        { "keyBlackUp", &resor.m_KeyImages[2] },
        { "keyBlackDn", &resor.m_KeyImages[3] },
    };
    std::vector<juce::ImagePixelData*> loaded;
    for (const auto& [name, image] : images)
    {
        // juce::Image compares equal only when both share the same pixel data, so each must be the
        // very image the set hands out.
        EXPECT_TRUE(*image == ImageSet::get(name)) << name;
        loaded.push_back(image->getPixelData());
    }
    for (int k = 0; k < 2; ++k)
    {
        // Opening and closing a window must neither reload nor replace any of these images.
        auto window = openWindow();
        window.reset();
        for (size_t i = 0; i < std::size(images); ++i)
            EXPECT_EQ(images[i].second->getPixelData(), loaded[i]) << images[i].first << " reloaded";
    }
}

TEST_F(MainWindow, NotesFromTheInstrumentAndTheHostLightTheKeys)
{
    auto window = openWindow();
    auto& keys = window->m_Keyboard->m_Piano->m_Keys;
    state().m_Octave = 2;
    struct Case
    {
        juce::uint32 code;
        int key;
        bool lit;
    };
    // At octave 2 a note lights key note − 24: note 60 lights key 36, note 24 key 0 and note 88
    // key 64, on channel 1 or 16 alike.
    const Case cases[] = {
        { UpdateCode::noteOn(1, 60, 100), 36, true },  { UpdateCode::noteOn(16, 24, 1), 0, true },
        { UpdateCode::noteOff(1, 60), 36, false },     { UpdateCode::noteOn(1, 88, 90), 64, true },
        { UpdateCode::noteOff(16, 24), 0, false },     { UpdateCode::noteOff(1, 88), 64, false },
    };
    for (const auto& c : cases)
    {
        state().Internal_UpdInt(c.code);
        applyPosted();
        EXPECT_EQ(keys[c.key]->m_Played, c.lit) << juce::String::toHexString((int) c.code);
    }
    // Notes off the keyboard's range light nothing.
    for (const auto code : { UpdateCode::noteOn(1, 23, 100), UpdateCode::noteOn(1, 89, 100) })
        window->Update_From_State(code);
    for (auto* key : keys)
        EXPECT_FALSE(key->m_Played) << key->m_Index;
}

// A drawer pulled well up over the editor stays there; one left lower snaps back under it.
TEST_F(MainWindow, DrawerSnapsUnderThePanelUnlessPulledWellUp)
{
    struct Case
    {
        float scale;
        int above, top;
    };
    // The editor's bottom is at 710. At scale 1.0 a drawer pulled 140 above it stays, 139 or 100
    // snaps back to 710; at 0.5, 75 stays and 69 snaps back; a drawer below the panel (−40) snaps
    // up to 710.
    const Case cases[] = { { 1.0f, 150, 560 }, { 1.0f, 100, 710 }, { 1.0f, 140, 570 }, { 1.0f, 139, 710 },
                           { 0.5f, 75, 635 },  { 0.5f, 69, 710 },  { 1.0f, -40, 710 } };
    for (const auto& c : cases)
    {
        state().m_Geometry = {};
        state().m_Geometry.savedKeyboardScale = c.scale;
        auto window = openWindow();
        auto& drawer = *window->m_Keyboard;
        ASSERT_EQ(window->m_Editor->getBottom(), 710);
        drawer.setTopLeftPosition(0, 710 - c.above);
        // This call is how the window hears that the drawer has moved, and it decides where the
        // drawer ends up.
        window->changeListenerCallback(&drawer);
        EXPECT_EQ(drawer.getY(), c.top) << c.above << " above at " << c.scale;
        // Whether it stays or snaps back, the drawer stays on top.
        EXPECT_TRUE(drawer.isAlwaysOnTop());
    }
}

TEST_F(MainWindow, ClosingTheEditorLetsGoOfEveryHeldNote)
{
    openOutput();
    state().m_Velocity = 100;
    state().m_Octave = 3;
    {
        auto window = openWindow();
        auto& drawer = *window->m_Keyboard;
        // Key 0 at octave 3 plays note 36, the same note the computer key sends below.
        drawer.m_Piano->m_Keys[0]->NoteON(120);
        // The player is made to see the key as still physically down, so only closing can let go
        // of it.
        drawer.m_KeyPlayer->m_KeyHeld = [](int) { return true; };
        drawer.m_KeyPlayer->keyPressed(juce::KeyPress('z', {}, 'z'));
        ASSERT_TRUE(instrumentReceived({ 0x90, 36, 100 }));
    }
    EXPECT_TRUE(instrumentReceived({ 0x80, 36, 0 }));
    // Two separate note-offs for note 36 must come through, one from the piano key and one from
    // the computer-key player.
    EXPECT_TRUE(m_Sent.waitFor([](const Bytes& sent) {
        int offs = 0;
        for (size_t i = 0; i + 2 < sent.size(); ++i)
            offs += sent[i] == 0x80 && sent[i + 1] == 36 && sent[i + 2] == 0 ? 1 : 0;
        return offs == 2;
    }, 20000)) << "the key and the player each let go of their note";
}

// The window hidden while something is held: each held thing is let go as when the window
// closes. Pressed and
// dragged through the window's own mouse input; nothing runs the message loop between the press
// and the hiding, so nothing but the hiding can let go.
TEST_F(MainWindow, HidingTheWindowLetsGoOfWhatIsHeld)
{
    openOutput();
    state().m_Velocity = 100;
    state().m_Octave = 3;
    const auto has = [](const Bytes& sent, const Bytes& bytes) {
        return std::search(sent.begin(), sent.end(), bytes.begin(), bytes.end()) != sent.end();
    };
    // Waits without running the message loop.
    const auto got = [&](const Bytes& bytes) { return Wait::until([&] { return has(m_Sent.peek(), bytes); }, 20000); };

    struct Held
    {
        const char* what;
        Bytes pressed;   // what the press sent
        Bytes letGo;     // what letting go sends
    };
    // The pitch wheel dragged up 20 pixels sends a bend of 84 and springs back to 64; key 2 at
    // octave 3 is note 38; the knob sends nothing, so its case is checked through its host
    // gesture.
    const Held helds[] = {
        { "pitch wheel held up", { 0xE0, 0x00, 84 }, { 0xE0, 0x00, 64 } },
        { "piano key", { 0x90, 38, 100 }, { 0x80, 38, 0 } },
        { "knob dragged", {}, {} },
        { "computer key", { 0x90, 36, 100 }, { 0x80, 36, 0 } },
    };
    for (const auto& held : helds)
    {
        SCOPED_TRACE(held.what);
        const juce::String what(held.what);
        // Each case gets a fresh window on the desktop, so nothing held in one case carries into
        // the next.
        auto shown = std::make_unique<WindowOnDesktop>(openWindow());
        auto& window = shown->window;
        auto& drawer = *window->m_Keyboard;
        m_Sent.take();

        HmsCont* knob = nullptr;
        int knobHost = -1;
        if (what.startsWith("pitch"))
        {
            shown->holdUp(*drawer.m_PitchWheel, 20);
        }
        else if (what.startsWith("piano"))
        {
            // The press goes to the keys' overlay, at key 2's horizontal centre and y 120.
            shown->hold(*drawer.m_Piano->m_Overlay, drawer.m_Piano->m_Keys[2]->getBounds().getCentre().withY(120));
        }
        else if (what.startsWith("knob"))
        {
            knob = ShownKnob(*window->m_Editor, &shown->top);
            ASSERT_NE(knob, nullptr);
            // The host index the knob's parameter maps to; a negative index means the knob has no
            // host parameter.
            knobHost = state().m_IdToHost[knob->ParameterId()];
            ASSERT_GE(knobHost, 0);
            shown->holdUp(*knob, 6);
            ASSERT_EQ(m_Processor->m_GestureOpen[static_cast<size_t>(knobHost)].load(), 1) << "its gesture begun";
        }
        else
        {
            drawer.m_KeyPlayer->m_KeyHeld = [](int) { return true; };
            drawer.m_KeyPlayer->keyPressed(juce::KeyPress('z', {}, 'z'));
        }
        if (! held.pressed.empty())
        {
            ASSERT_TRUE(got(held.pressed));
        }
        // Where a case has nothing to let go, the check searches for 0xFF instead.
        ASSERT_FALSE(has(m_Sent.peek(), held.letGo.empty() ? Bytes { 0xFF } : held.letGo)) << "still held";

        // Only the top component is hidden; the window is not closed yet.
        shown->top.setVisible(false);

        if (! held.letGo.empty())
        {
            EXPECT_TRUE(got(held.letGo)) << "let go";
        }
        if (knob != nullptr)
        {
            EXPECT_EQ(m_Processor->m_GestureOpen[static_cast<size_t>(knobHost)].load(), 0) << "its gesture ended";
            EXPECT_FALSE(knob->m_DragArmed);
        }
        if (what.startsWith("pitch"))
        {
            EXPECT_EQ(drawer.m_PitchWheel->m_Value, 64.0f);
            // The host is told the wheel is centred again (8192), and the gesture it opened for
            // the wheel has ended.
            EXPECT_EQ(m_Processor->m_HostValues[Numbering::kPitchBendIndex].load(), 8192) << "the host's pitch bend";
            EXPECT_EQ(m_Processor->m_GestureOpen[Numbering::kPitchBendIndex].load(), 0) << "its gesture ended";
        }
        // JUCE too must see the button as up, or it would go on sending drags to the hidden
        // window.
        EXPECT_FALSE(juce::Desktop::getInstance().getMainMouseSource().isDragging()) << "the button up for JUCE too";

        // The log is cleared before closing, so the check below sees only what closing sent.
        m_Sent.take();
        shown.reset();
        // Closing sends nothing more: everything was let go already. What closing left to the
        // message loop has run and what it sent has come through.
        applyPosted();
        // Everything queued while closing has gone out before the log is checked for a repeat
        // let-go.
        ASSERT_TRUE(outputPassed());
        EXPECT_FALSE(has(m_Sent.peek(), held.letGo.empty() ? Bytes { 0xFF } : held.letGo));
    }
}

// A button JUCE takes as held on the window while the pointer's button is up (its release went
// to another window) is found released and let go there: here the press comes through the
// window's input while the test display's pointer has no button down.
TEST_F(MainWindow, AButtonFoundReleasedIsLetGoThere)
{
    openOutput();
    WindowOnDesktop shown(openWindow());
    auto& wheel = *shown.window->m_Keyboard->m_PitchWheel;
    // The precondition: no real button is down on the test display, so the held button from the
    // injected press is one the pointer does not have.
    ASSERT_FALSE(juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown());
    // Dragged 20 pixels up the wheel reads 84, the same bend the hiding test expects.
    shown.holdUp(wheel, 20);
    ASSERT_EQ(wheel.m_Value, 84.0f);

    // With no release and no hiding, the window finds the button up and springs the wheel back to
    // centre.
    EXPECT_TRUE(instrumentReceived({ 0xE0, 0x00, 64 })) << "sprung back";
    EXPECT_EQ(wheel.m_Value, 64.0f);
    EXPECT_FALSE(juce::Desktop::getInstance().getMainMouseSource().isDragging());
}

// Every gesture the window opened has ended once it is gone, without waiting for the gesture
// timer: a host may unload the plug-in right after closing the window. A knob dragged and left,
// a knob's wheel notch, and the pitch wheel held up as the window closes (its spring-back is told
// to the host, in a gesture that has ended too).
TEST_F(MainWindow, ClosingTheWindowEndsEveryGestureItOpened)
{
    struct Edit
    {
        const char* what;
        std::function<void(MainComp&, HmsCont&)> make;
    };
    const Edit edits[] = {
        { "knob dragged",
          [](MainComp&, HmsCont& knob) {
              // A full press, drag and release: the gesture stays open after the release, as the
              // check for an open gesture below needs.
              PanelMouse mouse(knob);
              mouse.press(20, 20);
              mouse.dragBy(0, -5);
              mouse.release();
          } },
        { "knob wheel", [](MainComp&, HmsCont& knob) { PanelMouse(knob).wheel(1.0f); } },
        { "pitch wheel held",
          [](MainComp& window, HmsCont&) {
              PanelMouse mouse(*window.m_Keyboard->m_PitchWheel);
              mouse.press(10, 50);
              // Pressed and dragged without a release, so the wheel is still held when the window
              // closes.
              mouse.dragBy(0, -20);
          } },
    };
    for (const auto& edit : edits)
    {
        SCOPED_TRACE(edit.what);
        auto window = openWindow();
        window->setVisible(true);
        // No top component is given, so any knob with room to move up will do.
        HmsCont* knob = ShownKnob(*window->m_Editor);
        ASSERT_NE(knob, nullptr);
        edit.make(*window, *knob);
        // The host hears of the wheels through the queue the processor drains.
        const auto open = [&] {
            int count = 0;
            for (const auto& flag : m_Processor->m_GestureOpen)
                count += flag.load();
            return count;
        };
        // The ASSERT after it reports a gesture that never opened.
        Wait::until([&] { return open() > 0; }, 20000, true);
        ASSERT_GT(open(), 0) << "a gesture open";

        // Checked straight after closing, with no waiting, so the gestures must have ended during
        // the close itself.
        window.reset();
        for (size_t index = 0; index < m_Processor->m_GestureOpen.size(); ++index)
            EXPECT_EQ(m_Processor->m_GestureOpen[index].load(), 0) << "host parameter " << index;
        if (juce::String(edit.what).startsWith("pitch"))
        {
            EXPECT_EQ(m_Processor->m_HostValues[Numbering::kPitchBendIndex].load(), 8192) << "the host's pitch bend centred";
        }
    }
}

TEST_F(MainWindow, TheDrawerNeverGetsWiderThanTheWindow)
{
    // Up to 1.5, and at widths down to 700, the drawer must fit the window.
    for (const float saved : { 0.6f, 1.0f, 1.2f, 1.5f })
    {
        state().m_Geometry = {};
        state().m_Geometry.savedKeyboardScale = saved;
        auto window = openWindow();
        for (const int width : { 1200, 700, 1600 })
        {
            window->setBounds(0, 0, width, 730);
            EXPECT_LE(window->m_Keyboard->getWidth(), width) << saved;
        }
    }
}

// Pictures of the drawer closed (hanging under the editor) and open (slid up over it) at three
// editor zooms and at a keyboard scale of 0.7, for a person to look at; the checks catch a drawer
// that is not drawn where it stands.
TEST_F(MainWindow, DrawerPicturesOpenAndClosed)
{
    const auto folder = ArtefactsBesideBinary();
    struct Case
    {
        float editorScale, keyboardScale;
    };
    for (const auto& c : { Case { 0.7f, 1.0f }, Case { 1.0f, 1.0f }, Case { 1.5f, 1.0f }, Case { 1.0f, 0.7f } })
    {
        state().m_Geometry = {};
        // The saved scales are set before opening, since the window reads them when it opens.
        state().m_Geometry.savedEditorScale = c.editorScale;
        state().m_Geometry.savedKeyboardScale = c.keyboardScale;
        auto window = openWindow();
        window->Show_Window(102, false, 0);   // the splash of every opening
        auto& drawer = *window->m_Keyboard;
        // The window is made as tall as the editor and drawer together, so the closed drawer is
        // wholly in the picture.
        window->setSize(1200, window->m_Editor->getHeight() + drawer.getHeight());
        // The globals received give the online status, so the pictures show it.
        state().Internal_UpdInt(UpdateCode::plain(UpdateCode::GlobalsReceived));
        applyPosted();
        const auto name = "keyboard-drawer-" + juce::String(c.editorScale, 1) + "-keys-" + juce::String(c.keyboardScale, 1);
        for (const bool open : { false, true })
        {
            if (open)
            {
                // Pulled 300 up, well past the 140 that keeps the drawer in place at scale 1.0, so
                // it stays open.
                drawer.setTopLeftPosition(0, drawer.getY() - 300);
                window->changeListenerCallback(&drawer);
            }
            const auto image = window->createComponentSnapshot(window->getLocalBounds());
            EXPECT_TRUE(WritePng(image, folder.getChildFile(name + (open ? "-open.png" : "-closed.png"))));
            // The drawer's dark body under its title bar, where the drawer stands now.
            const auto body = image.getPixelAt(5, drawer.getY() + (int) (30 * c.keyboardScale));
            EXPECT_EQ(body.getARGB(), 0xFF111214u) << name << (open ? " open" : " closed");
        }
    }
}
