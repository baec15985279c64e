// The MIDI settings window, its latency panel and global settings panel, the About box and the
// window switch, inside a main window whose device state talks to in-process ports: menus answered
// through the menu seam, the mouse synthesized, judged by what the ports, the files and the
// instrument's cable see.

#include <gtest/gtest.h>

#include "device/FileMan.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/UpdateCode.h"
#include "editor/EditorPanel.h"
#include "mainwindow/AboutPanel.h"
#include "mainwindow/GlbCont.h"
#include "mainwindow/Global_Container.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_Sync.h"
#include "library/TextInputCont.h"
#include "mainwindow/MainComp.h"
#include "plugin/PluginProcessor.h"
#include "support/Artefacts.h"
#include "support/DeviceFiles.h"
#include "support/FileFaults.h"
#include "support/PanelMouse.h"
#include "support/ProtocolFixture.h"
#include "support/TestEdition.h"
#include "support/Wait.h"
#include "widgets/Check_But.h"
#include "widgets/CorButton.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsLabel.h"
#include "widgets/KeyBrd.h"
#include "widgets/MenuRunner.h"
#include "widgets/ProgBar.h"
#include "widgets/RateSlider.h"
#include "widgets/ScaledImageCache.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// The texts of a menu's items, in order, and their ids.
struct Menu
{
    juce::StringArray texts;
    juce::Array<int> ids;
    int idOf(const juce::String& text) const
    {
        const int i = texts.indexOf(text);
        return i >= 0 ? ids[i] : 0;
    }
};

Menu menuOf(const juce::PopupMenu& menu)
{
    Menu m;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID != 0)
        {
            m.texts.add(it.getItem().text);
            m.ids.add(it.getItem().itemID);
        }
    return m;
}

// Runs the message loop until everything posted to it so far has been delivered: JUCE's queue is
// first in, first out, so a marker posted now comes after all of it. What those messages post in
// turn comes after the marker.
void deliverPosted()
{
    EXPECT_TRUE(Wait::posted()) << "the message loop did not run";
}

// Runs the message loop until done holds; false if it does not within 10 s.
bool arrives(const std::function<bool()>& done) { return Wait::until(done, 10000, true); }

// A timer of the test's own, called once. JUCE calls its timers in the order they fall due, on a
// loaded machine too (where it may call a late batch early, all together): a timer started before
// this one with a shorter or equal interval is called before it, one started after it with a longer
// interval after it.
class TimerMark : private juce::Timer
{
public:
    explicit TimerMark(std::function<void()> onCall = {}) : m_OnCall(std::move(onCall)) {}
    ~TimerMark() override { stopTimer(); }
    void start(int ms) { startTimer(ms); }
    bool called() const { return m_Called; }

private:
    void timerCallback() override
    {
        stopTimer();
        m_Called = true;
        if (m_OnCall)
            m_OnCall();
    }

    std::function<void()> m_OnCall;
    bool m_Called = false;
};

// Runs the message loop until a timer mark started now with an interval of ms has been called: by
// then every timer started before with an interval up to ms has been called.
void awaitTimersDueWithin(int ms)
{
    TimerMark mark;
    mark.start(ms);
    EXPECT_TRUE(arrives([&] { return mark.called(); })) << "the test's own timer was not called";
}

// A main window of a processor whose ports are in-process devices; the splash is closed.
class MidiWindow : public ::testing::Test
{
public:
    explicit MidiWindow(bool controlEdition = false) : m_Edition(controlEdition)
    {
        m_Prophet = m_Backend.addDevice("Prophet 12");
        m_Prophet->setReceiver([this](const juce::uint8* data, int size) { m_Sent.add(data, size); });
        m_Other = m_Backend.addDevice("Other Synth");
        m_Processor = std::make_unique<TervixAudioProcessor>();
        MenuRunner::setRunner([this](juce::PopupMenu& menu) {
            m_Menus.push_back(menuOf(menu));
            return m_Answer ? m_Answer(m_Menus.back()) : 0;
        });
        m_Window = std::make_unique<MainComp>(m_Processor.get());
        m_Window->Constuct();
        m_Window->Show_Window(102, false, 0);
        // The splash's deletion and the opening poll's update, through before a test begins.
        deliverPosted();
    }

    ~MidiWindow() override
    {
        MenuRunner::setRunner({});
        m_Window.reset();
        m_Processor.reset();
        m_Prophet->setReceiver({});
        ScaledImageCache::clear();
    }

    MidiCntrState& state() { return m_Processor->m_State; }
    MIDI_Setup& midi() { return *m_Window->m_MidiWindow; }

    MIDI_Setup& openMidi()
    {
        m_Window->Action_Button(MainComp::kMidi);
        EXPECT_TRUE(m_Window->m_MidiShown);
        EXPECT_NE(m_Window->m_MidiWindow, nullptr);
        // The window's poll has posted its OFF-LINE: shown before the test goes on, it cannot
        // overwrite what a choice then puts on the status line.
        deliverPosted();
        return midi();
    }

    // The next menu is answered with the item of that text (0: dismissed).
    void answer(const juce::String& text)
    {
        m_Answer = [text](const Menu& m) { return m.idOf(text); };
    }

    // A press on the window at (x, y), the change message of a choice delivered as JUCE would.
    void clickWindow(int x, int y)
    {
        PanelMouse(midi()).click(x, y);
        deliverPosted();
    }

    // Closes the MIDI window; it is deleted from the message loop, and gone before the test goes on.
    void closeMidi()
    {
        m_Window->show_MIDI(false);
        deliverPosted();
    }

    // Runs the message loop until the menus shown number count; false if they do not.
    bool menusShown(size_t count)
    {
        return arrives([&] { return m_Menus.size() >= count; });
    }

    // The NRPN bytes of number = value on channel 1.
    static Bytes nrpn(int number, int value)
    {
        return { 0xB0, 99, static_cast<juce::uint8>(number >> 7), 0xB0, 98, static_cast<juce::uint8>(number & 127),
                 0xB0, 6, static_cast<juce::uint8>(value / 128), 0xB0, 38, static_cast<juce::uint8>(value & 127) };
    }

    static bool holds(const Bytes& sent, const Bytes& bytes)
    {
        return std::search(sent.begin(), sent.end(), bytes.begin(), bytes.end()) != sent.end();
    }

    // Waits for bytes to reach the instrument.
    bool sentContains(const Bytes& bytes)
    {
        return m_Sent.waitFor([&](const Bytes& sent) { return holds(sent, bytes); }, 10000);
    }

    // Everything the instrument received up to now: a marker sent after it is waited for, so
    // nothing still on its way is missed.
    Bytes sentSoFar()
    {
        const auto marker = nrpn(2000, 77);
        state().SEND_NRPN_MAIN(2000, 77);
        EXPECT_TRUE(sentContains(marker));
        return m_Sent.take();
    }

    // The host sound box, in either edition: on by default, each press flips the switch and the
    // settings file follows at once, and a window opened later shows the switch.
    void hostSoundBoxSwitches()
    {
        auto& w = openMidi();
        ASSERT_NE(w.m_HostSoundBox, nullptr);
        EXPECT_TRUE(w.m_HostSoundBox->isVisible());
        EXPECT_TRUE(w.m_HostSoundBox->m_State) << "on unless switched off";
        for (const bool on : { false, true })
        {
            PanelMouse(*w.m_HostSoundBox).click(5, 5);
            EXPECT_TRUE(arrives([&] { return state().m_SendHostSound.load() == on; }));
            EXPECT_EQ(w.m_Code, MIDI_Setup::kHostSound);
            juce::MemoryBlock file;
            ASSERT_TRUE(FileMan::SettingsBlockFile().loadFileAsData(file));
            EXPECT_EQ(static_cast<juce::uint8>(file[MidiCntrState::kSettingsHostSoundOffByte]), on ? 0 : 1);
        }
        closeMidi();
        state().SetSendHostSound(false);
        EXPECT_FALSE(openMidi().m_HostSoundBox->m_State) << "the box shows the switch";
    }

    // The component the window's hit test finds at p (in the main window), or null.
    juce::Component* hitAt(juce::Point<int> p) { return m_Window->getComponentAt(p); }

    ScopedEdition m_Edition;
    TempHome m_Home;
    VirtualMidiBackend m_Backend;
    ScopedBackend m_UseBackend { m_Backend };
    VirtualMidiDevice::Ptr m_Prophet;
    VirtualMidiDevice::Ptr m_Other;
    ByteLog m_Sent;
    std::unique_ptr<TervixAudioProcessor> m_Processor;
    std::unique_ptr<MainComp> m_Window;
    std::vector<Menu> m_Menus;
    std::function<int(const Menu&)> m_Answer;
};

class ControlMidiWindow : public MidiWindow
{
protected:
    ControlMidiWindow() : MidiWindow(true) {}
};

bool isInside(juce::Component* c, juce::Component* ancestor)
{
    for (; c != nullptr; c = c->getParentComponent())
        if (c == ancestor)
            return true;
    return false;
}
} // namespace

// ---- port menus --------------------------------------------------------------------------------

TEST_F(MidiWindow, OpensWithNothingOpenAndOnlyItsPortBoxesOpenMenus)
{
    auto& w = openMidi();
    EXPECT_EQ(w.m_InList, juce::StringArray("NONE", "Prophet 12", "Other Synth"));
    EXPECT_EQ(w.m_OutList, juce::StringArray("NONE", "Prophet 12", "Other Synth"));
    EXPECT_EQ(w.m_InPos, 0);
    EXPECT_EQ(w.m_OutPos, 0);
    EXPECT_FALSE(w.m_InOpen || w.m_OutOpen);
    EXPECT_EQ(state().m_Ports->m_InNames, juce::StringArray("Prophet 12", "Other Synth"));

    // Edges of the two boxes: x 61-349, y 81-103 (input) and 131-153 (output).
    const struct
    {
        int x, y;
        const char* menu;   // nullptr: none opens
    } cases[] = {
        { 61, 90, "in" },   { 349, 90, "in" },   { 60, 90, nullptr },  { 350, 90, nullptr }, { 200, 81, "in" },
        { 200, 103, "in" }, { 200, 80, nullptr }, { 200, 104, nullptr }, { 200, 131, "out" }, { 200, 153, "out" },
        { 200, 130, nullptr }, { 200, 154, nullptr }, { 500, 300, nullptr },
    };
    m_Answer = nullptr;   // every menu dismissed
    for (const auto& c : cases)
    {
        m_Menus.clear();
        clickWindow(c.x, c.y);
        EXPECT_EQ(m_Menus.size(), c.menu != nullptr ? 1u : 0u) << c.x << "," << c.y;
        if (! m_Menus.empty())
        {
            EXPECT_EQ(m_Menus[0].texts, juce::StringArray("NONE", "Prophet 12", "Other Synth"));
        }
    }
    // A dismissed menu changed nothing and sent nothing.
    EXPECT_EQ(w.m_InPos, 0);
    EXPECT_EQ(w.m_OutPos, 0);
    EXPECT_FALSE(state().m_Ports->m_InOpen.load());
}

TEST_F(MidiWindow, ChoosingPortsOpensThemLightsTheLedsAndPolls)
{
    auto& w = openMidi();
    m_Sent.take();
    answer("Prophet 12");
    clickWindow(200, 140);
    EXPECT_EQ(w.m_OutPos, 1);
    EXPECT_TRUE(w.m_OutOpen);
    EXPECT_TRUE(sentContains({ 0xF0, 0x01, 0x2B, 0x0E, 0xF7 })) << "a global request after the choice";
    clickWindow(200, 90);
    EXPECT_EQ(w.m_InPos, 1);
    EXPECT_TRUE(w.m_InOpen);
    EXPECT_EQ(state().m_PortNames[0], "Prophet 12");
    EXPECT_EQ(state().m_PortNames[1], "Prophet 12");

    // "NONE" closes the input: code 300 with value 0.
    answer("NONE");
    clickWindow(200, 90);
    EXPECT_EQ(w.m_Code, 300);
    EXPECT_EQ(w.m_Value, 0);
    EXPECT_FALSE(w.m_InOpen);
    EXPECT_FALSE(state().m_Ports->m_InOpen.load());
    EXPECT_EQ(state().m_PortNames[0], "NONE");
}

// The device chosen is the device listed when the window opened, wherever the system lists it by
// the time of the choice; one that has gone opens nothing and says so.
TEST_F(MidiWindow, APortIsOpenedByItsDeviceNotByItsPlaceInTheList)
{
    struct Case
    {
        const char* name;
        std::function<void(MidiWindow&)> change;   // between listing and choosing
        const char* choose;
        bool opens;
        const char* openName;                      // the device open afterwards
    };
    const Case cases[] = {
        { "a device added in front", [](MidiWindow& f) { f.m_Backend.addDevice("New Synth", 0); }, "Other Synth", true,
          "Other Synth" },
        { "the device before it removed", [](MidiWindow& f) { f.m_Backend.removeDevice(f.m_Prophet); }, "Other Synth",
          true, "Other Synth" },
        { "the device itself removed", [](MidiWindow& f) { f.m_Backend.removeDevice(f.m_Other); }, "Other Synth",
          false, "" },
        { "nothing changed", [](MidiWindow&) {}, "Prophet 12", true, "Prophet 12" },
    };
    for (const bool input : { true, false })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(input ? "input, " : "output, ") + c.name);
            // A fresh device list and window for each case.
            for (const auto& info : m_Backend.getDevices(true))
                m_Backend.removeDevice(m_Backend.findDevice(info.identifier));
            m_Prophet = m_Backend.addDevice("Prophet 12");
            m_Other = m_Backend.addDevice("Other Synth");
            state().ChoosePort(true, {});
            state().DropPort(false);

            auto& w = openMidi();
            c.change(*this);
            answer(c.choose);
            clickWindow(200, input ? 90 : 140);

            auto& ports = *state().m_Ports;
            EXPECT_EQ(input ? ports.m_InOpen.load() : ports.m_OutOpen.load(), c.opens);
            EXPECT_EQ(input ? w.m_InOpen : w.m_OutOpen, c.opens) << "the LED";
            if (c.opens)
            {
                const int index = input ? ports.m_InIndex.load() : ports.m_OutIndex.load();
                const auto devices = m_Backend.getDevices(input);
                ASSERT_TRUE(juce::isPositiveAndBelow(index, devices.size()));
                EXPECT_EQ(devices[index].name, c.openName);
            }
            else
            {
                EXPECT_EQ(w.m_StatusLabel->m_Text, juce::String(input ? "MIDI In" : "MIDI Out")
                                                       + " not available: " + c.choose);
            }
            closeMidi();
        }
}

// "NONE" lets the port go in either direction: the LED goes dark, nothing more reaches the
// instrument through it, and the window opened again says NONE.
TEST_F(MidiWindow, NoneClosesTheInputAndTheOutput)
{
    for (const bool input : { true, false })
    {
        SCOPED_TRACE(input ? "input" : "output");
        auto& w = openMidi();
        answer("Prophet 12");
        clickWindow(200, 90);
        clickWindow(200, 140);
        ASSERT_TRUE(w.m_InOpen && w.m_OutOpen);
        sentSoFar();

        answer("NONE");
        clickWindow(200, input ? 90 : 140);
        EXPECT_FALSE(input ? w.m_InOpen : w.m_OutOpen) << "the LED";
        EXPECT_TRUE(input ? w.m_OutOpen : w.m_InOpen) << "the other port stays";
        EXPECT_FALSE(state().IsPortOpen(input));
        EXPECT_EQ(state().m_PortNames[input ? 0 : 1], "NONE");
        if (! input)
        {
            // An edit after NONE, then the port chosen again and a marker sent through it.
            state().SEND_NRPN_MAIN(1, 42);
            answer("Prophet 12");
            clickWindow(200, 140);
            const auto sent = sentSoFar();
            EXPECT_FALSE(holds(sent, nrpn(1, 42))) << "the edit went out after NONE";
            const Bytes poll { 0xF0, 0x01, 0x2B, 0x0E, 0xF7 };
            const auto first = std::search(sent.begin(), sent.end(), poll.begin(), poll.end());
            ASSERT_NE(first, sent.end());
            EXPECT_EQ(std::search(first + 1, sent.end(), poll.begin(), poll.end()), sent.end())
                << "only the poll of the new choice";
            answer("NONE");
            clickWindow(200, 140);
        }
        closeMidi();

        auto& again = openMidi();
        EXPECT_EQ((input ? again.m_InList : again.m_OutList)[input ? again.m_InPos : again.m_OutPos], "NONE");
        EXPECT_FALSE(input ? again.m_InOpen : again.m_OutOpen);
        closeMidi();
        state().ChoosePort(true, {});
        state().ChoosePort(false, {});
    }
}

// After the system's list has changed under open ports, the reopened window names the devices
// that are open, wherever they are listed now, and one no longer listed still by its name.
TEST_F(MidiWindow, TheBoxesNameTheOpenPortsAfterTheDeviceListChanged)
{
    struct Case
    {
        const char* name;
        std::function<void(MidiWindow&)> change;
    };
    const Case cases[] = {
        { "a device added in front", [](MidiWindow& f) { f.m_Backend.addDevice("New Synth", 0); } },
        { "the device before it removed", [](MidiWindow& f) { f.m_Backend.removeDevice(f.m_Prophet); } },
        { "the open device itself removed", [](MidiWindow& f) { f.m_Backend.removeDevice(f.m_Other); } },
        { "a device added behind", [](MidiWindow& f) { f.m_Backend.addDevice("New Synth"); } },
        { "nothing changed", [](MidiWindow&) {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const auto& info : m_Backend.getDevices(true))
            m_Backend.removeDevice(m_Backend.findDevice(info.identifier));
        m_Prophet = m_Backend.addDevice("Prophet 12");
        m_Other = m_Backend.addDevice("Other Synth");

        auto& w = openMidi();
        answer("Other Synth");
        clickWindow(200, 90);
        clickWindow(200, 140);
        ASSERT_TRUE(w.m_InOpen && w.m_OutOpen);
        closeMidi();

        c.change(*this);
        auto& again = openMidi();
        EXPECT_EQ(again.m_InList[again.m_InPos], "Other Synth");
        EXPECT_EQ(again.m_OutList[again.m_OutPos], "Other Synth");
        EXPECT_TRUE(again.m_InOpen && again.m_OutOpen);
        const auto* in = again.ListedDevice(true, again.m_InPos);
        EXPECT_EQ(in != nullptr ? in->identifier : juce::String(), m_Other->getIdentifier());
        closeMidi();
        state().ChoosePort(true, {});
        state().ChoosePort(false, {});
    }
}

TEST_F(MidiWindow, WithoutDevicesTheBoxesShowNoneAndOpenNoMenu)
{
    m_Backend.removeDevice(m_Prophet);
    m_Backend.removeDevice(m_Other);
    auto& w = openMidi();
    EXPECT_EQ(w.m_InList, juce::StringArray("NONE"));
    m_Menus.clear();
    clickWindow(200, 90);
    clickWindow(200, 140);
    EXPECT_TRUE(m_Menus.empty());
}

// ---- SysEx option, clock switch, OK ------------------------------------------------------------

TEST_F(MidiWindow, SysexOptionAndClockSwitchReachTheirFiles)
{
    auto& w = openMidi();
    ASSERT_NE(w.m_ClockBox, nullptr);
    EXPECT_EQ(w.m_SysexLabel->m_Text, "SySex Size");

    // The label's change message opens the menu; the choice is taken as it returns.
    auto menus = m_Menus.size();
    answer("256");
    PanelMouse(*w.m_SysexLabel).click(50, 8);
    ASSERT_TRUE(menusShown(++menus));
    EXPECT_EQ(m_Menus.back().texts, juce::StringArray("SySex Size", "256"));
    EXPECT_EQ(state().m_Ports->m_SysexSize, 1);
    EXPECT_EQ(w.m_SysexLabel->m_Text, "256");
    // A dismissed menu keeps the option.
    m_Answer = nullptr;
    PanelMouse(*w.m_SysexLabel).click(50, 8);
    ASSERT_TRUE(menusShown(++menus));
    EXPECT_EQ(state().m_Ports->m_SysexSize, 1);

    // The clock box: each press sends 206 with the new state, and the settings file follows.
    for (const int expected : { 1, 0 })
    {
        PanelMouse(*w.m_ClockBox).click(5, 5);
        // The box tells the window, the window the main window: two change messages.
        EXPECT_TRUE(arrives([&] { return state().m_ClockSend.load() == (expected == 1); }));
        EXPECT_EQ(w.m_Code, 206);
        EXPECT_EQ(state().m_ClockSend.load(), expected == 1);
        juce::MemoryBlock file;
        ASSERT_TRUE(FileMan::SettingsBlockFile().loadFileAsData(file));
        EXPECT_EQ(static_cast<juce::uint8>(file[7]), expected);
    }

    // OK closes the window and writes the port file with the option; a new window shows it.
    PanelMouse(*w.m_OkButton).click(30, 16);
    EXPECT_TRUE(arrives([&] { return m_Window->m_MidiWindow == nullptr; })) << "OK closed the window";
    EXPECT_FALSE(m_Window->m_MidiShown);
    state().m_Ports->m_SysexSize = 0;
    ASSERT_TRUE(state().ReadWritePorts(0));
    EXPECT_EQ(state().m_Ports->m_SysexSize, 1);
    state().m_ClockSend = true;
    EXPECT_EQ(openMidi().m_SysexLabel->m_Text, "256");
    EXPECT_TRUE(midi().m_ClockBox->m_State) << "the box shows the switch";
}

TEST_F(MidiWindow, HostSoundSwitchReachesTheSettingsFile) { hostSoundBoxSwitches(); }

TEST_F(ControlMidiWindow, HostSoundSwitchReachesTheSettingsFile) { hostSoundBoxSwitches(); }

// A choice that cannot be saved (a read-only settings folder, a full disk) is not forgotten in
// silence: OK leaves the window up saying so, the port file keeps the old output, and the
// notice's OK closes the window.
TEST_F(MidiWindow, OkSaysWhenThePortChoiceCouldNotBeSaved)
{
    const auto portFile = FileMan::MidiPortsFile();
    for (const bool readOnly : { true, false })
    {
        SCOPED_TRACE(readOnly ? "read-only settings folder" : "full disk");
        auto& w = openMidi();
        answer("Prophet 12");
        clickWindow(200, 140);
        PanelMouse(*w.m_OkButton).click(30, 16);
        ASSERT_TRUE(arrives([&] { return m_Window->m_MidiWindow == nullptr; })) << "OK closed the window";
        const auto saved = DeviceFiles::read(portFile);

        auto& again = openMidi();
        answer("NONE");
        clickWindow(200, 140);
        {
            const WriteFault injected(readOnly, portFile.getParentDirectory(), 5);
            PanelMouse(*again.m_OkButton).click(30, 16);
            // The main window hears OK, and tries to save, while the fault holds.
            deliverPosted();
        }
        ASSERT_EQ(m_Window->m_MidiWindow, &again) << "the window closed without a word";
        EXPECT_TRUE(m_Window->m_MidiShown);
        ASSERT_NE(again.m_Notice, nullptr);
        auto& notice = *again.m_Notice;
        EXPECT_TRUE(notice.isVisible());
        EXPECT_EQ(notice.m_Title.getText(), "The MIDI settings could not be saved to zad12plports.dat.");
        EXPECT_FALSE(notice.m_OkButton.isVisible());
        ASSERT_TRUE(notice.m_NoButton.isVisible());
        EXPECT_EQ(notice.m_NoButton.getCaption(), "OK");
        EXPECT_TRUE(isInside(again.getComponentAt(notice.getBounds().getCentre()), &notice)) << "the notice is in front";
        EXPECT_EQ(DeviceFiles::read(portFile), saved) << "the old choice stays in the file";

        PanelMouse(notice.m_NoButton).click(20, 10);
        EXPECT_TRUE(arrives([&] { return m_Window->m_MidiWindow == nullptr; })) << "the notice's OK closed the window";
        EXPECT_FALSE(m_Window->m_MidiShown);
        EXPECT_EQ(state().m_PortNames[1], "NONE") << "the choice holds for this session";
        EXPECT_TRUE(DeviceFiles::strayFiles(portFile.getParentDirectory(),
                                            { "zad12plports.dat", "vi12setngsV2.dat", "Vi12_data.dat", "zad12ltwh.dat" })
                        .isEmpty());
    }
}

TEST_F(MidiWindow, OkClosesTheWindowEvenWithTheWritePageShown)
{
    openMidi();
    m_Window->m_WriteShown = true;
    midi().m_Code = 203;
    midi().sendSynchronousChangeMessage();
    EXPECT_FALSE(m_Window->m_MidiShown);
    EXPECT_EQ(m_Window->m_MidiWindow, nullptr);
    m_Window->m_WriteShown = false;
}

// ---- overlays take the clicks while open and give them back ------------------------------------

TEST_F(MidiWindow, WhileAnOverlayIsOpenItTakesEveryClickAndAfterwardsTheWindowWorks)
{
    m_Window->setVisible(true);
    const juce::Point<int> points[] = { { 10, 10 }, { 600, 30 }, { 1190, 700 }, { 300, 400 }, { 5, 725 } };
    auto under = [&](juce::Point<int> p) { return hitAt(p); };
    std::vector<juce::Component*> before;
    for (const auto p : points)
        before.push_back(under(p));

    for (const int id : { 104, 102 })
    {
        SCOPED_TRACE(id);
        m_Window->Show_Window(id, true, 0);
        deliverPosted();
        juce::Component* overlay = id == 104 ? static_cast<juce::Component*>(m_Window->m_MidiWindow)
                                             : static_cast<juce::Component*>(m_Window->m_AboutBox);
        ASSERT_NE(overlay, nullptr);
        for (const auto p : points)
            EXPECT_TRUE(isInside(under(p), overlay)) << p.toString();

        if (id == 104)
            PanelMouse(*midi().m_OkButton).click(30, 16);   // closed by the user
        else
            PanelMouse(*m_Window->m_AboutBox).click(700, 30);
        // Closed when the main window hears the overlay's change message.
        EXPECT_TRUE(arrives([&] {
            return (id == 104 ? static_cast<void*>(m_Window->m_MidiWindow) : static_cast<void*>(m_Window->m_AboutBox))
                   == nullptr;
        }));
        for (size_t i = 0; i < std::size(points); ++i)
            EXPECT_EQ(under(points[i]), before[i]) << points[i].toString();
    }
    // The top bar's MIDI button opens the window again.
    m_Window->Action_Button(MainComp::kMidi);
    EXPECT_NE(m_Window->m_MidiWindow, nullptr);
}

// ---- latency panel -----------------------------------------------------------------------------

TEST_F(MidiWindow, LatencyPanelEditsTheDelayOfTheSampleRateOrOfTheDelayMode)
{
    for (int i = 0; i < 7; ++i)
        state().m_UserDelays[static_cast<size_t>(i)] = 10 * (i + 1);

    // Per-rate mode at 96 kHz: the slider edits the delay of rate index 3, the mode stays.
    state().m_DelaysSaved = 0;
    state().m_RateIndex = 3;
    state().m_DelayMode = 0;
    {
        auto& latency = *openMidi().m_Latency;
        EXPECT_EQ(latency.m_RateLabel->m_Text, "96000 Hz");
        EXPECT_FALSE(latency.m_ModeLabel->isVisible());
        EXPECT_TRUE(latency.m_Slider->isVisible());
        EXPECT_EQ(latency.m_Slider->m_Value, 40.0f);
        PanelMouse slider(*latency.m_Slider);
        slider.press(100, 9);
        slider.dragTo(22, 9);   // 4 / 0.164: 24 ms
        slider.dragTo(23, 9);   // 30 ms
        slider.release();
        // The slider tells the panel, the panel the main window: two change messages.
        EXPECT_TRUE(arrives([&] { return state().m_UserDelays[3].load() == 30; }));
        EXPECT_EQ(state().m_UserDelays[3].load(), 30);
        EXPECT_EQ(state().m_DelayMode.load(), 0);
        closeMidi();
    }

    // Buffer-range mode: the mode menu; USER shows the slider at the 0 it stores.
    state().m_DelaysSaved = 1;
    state().m_DelayMode = 402;
    {
        auto& latency = *openMidi().m_Latency;
        EXPECT_EQ(latency.m_Index, 6);
        EXPECT_TRUE(latency.m_ModeLabel->isVisible());
        EXPECT_EQ(latency.m_ModeLabel->m_Text, "MEDIUM");
        EXPECT_FALSE(latency.m_Slider->isVisible());
        EXPECT_FALSE(latency.m_DelayLabel->isVisible());

        // The label's change message opens the menu; the panel's change message then tells the
        // main window the mode.
        auto menus = m_Menus.size();
        answer("USER");
        PanelMouse(*latency.m_ModeLabel).click(30, 7);
        ASSERT_TRUE(menusShown(++menus));
        EXPECT_TRUE(arrives([&] { return state().m_DelayMode.load() == 400; }));
        EXPECT_EQ(m_Menus.back().texts, juce::StringArray("USER", "SMALL", "MEDIUM", "LARGE"));
        EXPECT_TRUE(latency.m_Slider->isVisible());
        EXPECT_EQ(latency.m_Slider->m_Value, 0.0f) << "USER shows the 0 it stores";
        EXPECT_EQ(state().m_DelayMode.load(), 400);
        EXPECT_EQ(state().m_UserDelays[6].load(), 0);

        answer("LARGE");
        PanelMouse(*latency.m_ModeLabel).click(30, 7);
        ASSERT_TRUE(menusShown(++menus));
        EXPECT_TRUE(arrives([&] { return state().m_DelayMode.load() == 403; }));
        EXPECT_FALSE(latency.m_Slider->isVisible());
        EXPECT_EQ(latency.m_ModeLabel->m_Text, "LARGE");

        // A dismissed menu changes nothing: the panel tells nothing once it returns.
        m_Answer = nullptr;
        PanelMouse(*latency.m_ModeLabel).click(30, 7);
        ASSERT_TRUE(menusShown(++menus));
        deliverPosted();
        EXPECT_EQ(state().m_DelayMode.load(), 403);
        closeMidi();
    }

    // Stored delays out of the slider's range show at its ends.
    state().m_DelaysSaved = 0;
    for (const auto& [stored, shown] : { std::pair<int, float> { 1500, 1000.0f }, { -5, 0.0f } })
    {
        state().m_UserDelays[3] = stored;
        EXPECT_EQ(openMidi().m_Latency->m_Slider->m_Value, shown) << stored;
        closeMidi();
    }
}

TEST_F(ControlMidiWindow, ControllerEditionHasNoClockBoxAndNoLatencyPanel)
{
    auto& w = openMidi();
    EXPECT_EQ(w.m_Latency, nullptr);
    EXPECT_EQ(w.m_ClockBox, nullptr);
    // The rest is the same window: the boxes, OK through the window switch's id 104.
    answer("Prophet 12");
    clickWindow(200, 140);
    EXPECT_TRUE(w.m_OutOpen);
    m_Window->Show_Window(104, false, 0);
    EXPECT_EQ(m_Window->m_MidiWindow, nullptr);
    m_Window->Show_Window(104, true, 0);
    EXPECT_NE(m_Window->m_MidiWindow, nullptr);
}

// ---- global settings panel ---------------------------------------------------------------------

TEST(GlbCont, ValueTextsOfTheGlobalParameters)
{
    const struct
    {
        int number, value;
        const char* text;
    } cases[] = {
        { 0, 0, "-12" },          { 0, 12, "0" },          { 0, 24, "12" },          { 1, 0, "-50" },
        { 1, 100, "50" },         { 2, 0, "ALL CHANNELS" }, { 2, 5, "CHANNEL 5" },   { 2, 16, "CHANNEL 16" },
        { 2, 17, "" },            { 3, 1, "Intr with send" }, { 4, 1, "USB" },        { 4, 2, "2" },
        { 5, 2, "OFF" },          { 6, 1, "NRPN only" },   { 7, 1, "1" },            { 9, 0, "NONE" },
        { 10, 3, "MIDI/USB" },    { 12, 1, "Mono" },       { 13, 2, "Jump" },        { 14, 1, "Normally Closed" },
        { 15, 1, "Arp Hold On/Off" }, { 16, 2, "Expression CC#11" }, { 17, 4, "4" }, { 19, 3, "Curve 4" },
        { 20, 4, "4" },           { 25, 0, "1. 12-Tone Equal Temp" }, { 25, 16, "17. Arabic 12-Tone" },
        { 25, 17, "" },           { 25, 19, "" },          { 25, 20, "20" },         { 3, -1, "-1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlbCont::Main_ValDes(c.number, c.value), c.text) << c.number << " = " << c.value;
}

TEST_F(MidiWindow, GlobalsButtonTogglesThePanelAndItsCloseBoxClosesItOnTheTimer)
{
    auto& w = openMidi();
    PanelMouse globals(*w.m_GlobalsButton);
    globals.click(30, 16);
    ASSERT_NE(w.m_Globals, nullptr);
    EXPECT_TRUE(w.m_GlobalsShown);
    EXPECT_FALSE(w.m_HelpLabel->isVisible());
    EXPECT_EQ(w.m_Globals->getBounds(), juce::Rectangle<int>(38, 285, 750, 350));
    EXPECT_EQ(w.m_Globals->m_Rows.size(), 40);
    int shown = 0;
    for (auto* row : w.m_Globals->m_Rows)
        shown += row->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 26);
    globals.click(30, 16);
    EXPECT_EQ(w.m_Globals, nullptr);
    EXPECT_TRUE(w.m_HelpLabel->isVisible());

    // The close box: (9, 9) to (24, 24) closes, 100 ms later, outside the panel's own handler.
    for (const auto& [x, y, closes] : { std::tuple<int, int, bool> { 25, 10, false }, { 9, 9, true }, { 24, 24, true } })
    {
        SCOPED_TRACE(juce::String(x) + "," + juce::String(y));
        globals.click(30, 16);
        ASSERT_NE(w.m_Globals, nullptr);
        PanelMouse(*w.m_Globals).click(x, y);
        EXPECT_NE(w.m_Globals, nullptr) << "still there right after the press";
        if (closes)
        {
            EXPECT_TRUE(arrives([&] { return w.m_Globals == nullptr; })) << "the close box did not close it";
        }
        else
        {
            // Past the close delay in the order JUCE calls its timers: a close the press started
            // has been done by then.
            awaitTimersDueWithin(100);
            EXPECT_NE(w.m_Globals, nullptr) << "closed by a press beside the close box";
            globals.click(30, 16);
        }
    }
}

TEST_F(MidiWindow, GlobalRowsStoreAndSendOnlyChangedValues)
{
    answer("Prophet 12");
    auto& w = openMidi();
    clickWindow(200, 140);
    ASSERT_TRUE(w.m_OutOpen);
    PanelMouse(*w.m_GlobalsButton).click(30, 16);
    auto& rows = w.m_Globals->m_Rows;
    auto& data = state().m_GlobalData;
    auto set = [&](int number, int value) { data[number] = static_cast<char>(value); };
    auto stored = [&](int number) { return static_cast<int>(static_cast<juce::int8>(data[number])); };

    // Knobs: "Fine" (maximum 100) moves 1 a 2 pixels, "Coarse" (maximum 24) 1 a 15; right and up
    // count separately, each truncated.
    const struct
    {
        int number, start, dx, dy, expected;
    } drags[] = {
        { 1, 50, 15, 0, 57 }, { 0, 12, 15, 0, 13 }, { 0, 12, 29, 0, 13 }, { 0, 12, 0, -30, 14 },
        { 1, 50, 1, -1, 50 }, { 1, 98, 20, 0, 100 }, { 0, 1, -40, 0, 0 },
    };
    for (const auto& d : drags)
    {
        SCOPED_TRACE(juce::String(d.number) + " by " + juce::String(d.dx) + "," + juce::String(d.dy));
        set(d.number, d.start);
        sentSoFar();
        PanelMouse mouse(*rows[d.number]);
        mouse.press(30, 30);
        mouse.dragBy(d.dx, d.dy);
        mouse.release();
        EXPECT_EQ(stored(d.number), d.expected);
        EXPECT_EQ(holds(sentSoFar(), nrpn(1024 + d.number, d.expected)), d.expected != d.start)
            << "sent only for a change";
    }

    // Value box: the channel menu lists 17 items; channel 5 is item 6 and NRPN 1026 = 5.
    set(2, 0);
    sentSoFar();
    auto menus = m_Menus.size();
    m_Answer = [](const Menu&) { return 6; };
    PanelMouse(*rows[2]).click(50, 10);
    ASSERT_TRUE(menusShown(++menus));
    ASSERT_FALSE(m_Menus.empty());
    EXPECT_EQ(m_Menus.back().texts.size(), 17);
    EXPECT_EQ(m_Menus.back().texts[0], "ALL CHANNELS");
    EXPECT_EQ(m_Menus.back().texts[16], "CHANNEL 16");
    EXPECT_EQ(stored(2), 5);
    EXPECT_TRUE(sentContains(nrpn(1026, 5)));
    // The same choice again sends nothing.
    sentSoFar();
    PanelMouse(*rows[2]).click(50, 10);
    ASSERT_TRUE(menusShown(++menus));
    EXPECT_FALSE(holds(sentSoFar(), nrpn(1026, 5)));

    m_Answer = nullptr;
    PanelMouse(*rows[4]).click(50, 10);
    ASSERT_TRUE(menusShown(++menus));
    EXPECT_EQ(m_Menus.back().texts, juce::StringArray("MIDI port", "USB", "2"));

    // LED: each click toggles and sends.
    set(8, 0);
    for (const int expected : { 1, 0, 1 })
    {
        sentSoFar();
        PanelMouse(*rows[8]).click(10, 10);
        EXPECT_EQ(stored(8), expected);
        EXPECT_TRUE(sentContains(nrpn(1032, expected)));
    }

    // Wheel: one step a turn; nothing at the range's end.
    set(3, 3);
    sentSoFar();
    PanelMouse(*rows[3]).wheel(1.0f);
    EXPECT_EQ(stored(3), 3);
    PanelMouse(*rows[3]).wheel(0.0f);
    EXPECT_EQ(stored(3), 3);
    EXPECT_TRUE(sentSoFar() == Bytes(nrpn(2000, 77))) << "nothing but the marker";
    PanelMouse(*rows[3]).wheel(-1.0f);
    EXPECT_EQ(stored(3), 2);
    EXPECT_TRUE(sentContains(nrpn(1027, 2)));
}

TEST(GlbCont, KnobFramesStayOnTheFilmStrip)
{
    TempHome home;
    VirtualMidiBackend backend;
    ScopedBackend use(backend);
    MidiCntrState state(false);
    GlbCont coarse(state), fine(state);
    coarse.Configure(0);
    fine.Configure(1);
    const struct
    {
        GlbCont* row;
        int value, frame;
    } cases[] = {
        { &coarse, 12, 27 }, { &coarse, 24, 54 }, { &coarse, 0, 0 }, { &coarse, 30, 54 }, { &coarse, -5, 0 },
        { &fine, 100, 54 },  { &fine, 50, 27 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.row->KnobFrame(c.value), c.frame) << c.row->m_Number << " = " << c.value;
}

TEST_F(MidiWindow, StatusLineFollowsTheConnection)
{
    m_Window->show_MIDI(true);
    auto& w = midi();
    EXPECT_EQ(w.m_StatusLabel->m_Text, "------");
    // Each code reaches the window by the main window's async update.
    const auto shows = [&](const char* text) { return arrives([&] { return w.m_StatusLabel->m_Text == text; }); };
    shows("OFF-LINE");
    EXPECT_EQ(w.m_StatusLabel->m_Text, "OFF-LINE") << "the window's own poll";
    state().Internal_UpdInt(UpdateCode::plain(UpdateCode::GlobalsReceived));
    shows("DSI:  PROPHET 12 MDL ON-LINE");
    EXPECT_EQ(w.m_StatusLabel->m_Text, "DSI:  PROPHET 12 MDL ON-LINE");
    state().Internal_UpdInt(UpdateCode::plain(UpdateCode::GlobalRequestSent));
    shows("OFF-LINE");
    EXPECT_EQ(w.m_StatusLabel->m_Text, "OFF-LINE");
}

// ---- About box and window switch ---------------------------------------------------------------

TEST_F(MidiWindow, AboutBoxFromTheFileMenuIsCentredAndFollowsTheWindowSize)
{
    m_Window->setSize(1000, 730);
    answer("About");
    m_Window->Action_Button(MainComp::kFile);
    deliverPosted();
    auto* box = m_Window->m_AboutBox;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(m_Window->m_AboutShown);
    EXPECT_FALSE(box->m_TimerRunning) << "from the menu it stays until clicked";
    EXPECT_EQ(box->getBounds(), m_Window->getLocalBounds());
    EXPECT_EQ(juce::Point<int>(box->m_X, box->m_Y), juce::Point<int>(270, 150));

    m_Window->setSize(1200, 730);
    EXPECT_EQ(box->getBounds(), m_Window->getLocalBounds());
    EXPECT_EQ(juce::Point<int>(box->m_X, box->m_Y), juce::Point<int>(370, 156));

    // In a window lower than the picture and logo, the box is drawn smaller and shows them whole.
    m_Window->setSize(1200, 372);
    EXPECT_TRUE(box->getBoundsInParent().contains(m_Window->getLocalBounds()));
    EXPECT_GE(box->getHeight(), box->m_Y + 280 + 162);
    EXPECT_GE(box->getWidth(), box->m_X + box->m_Width);
    EXPECT_GE(box->m_Y, 0);

    // The menu item again (the box open) closes it; a click does too.
    answer("About");
    m_Window->Action_Button(MainComp::kFile);
    EXPECT_EQ(m_Window->m_AboutBox, nullptr);
    m_Window->Show_Window(102, true, 0);
    juce::Component::SafePointer<juce::Component> clicked(m_Window->m_AboutBox);
    PanelMouse(*m_Window->m_AboutBox).click(5, 5);
    EXPECT_NE(m_Window->m_AboutBox, nullptr) << "not closed inside its own mouse handler";
    // The box's change message closes it, and its deletion is posted from there: the last to come.
    arrives([&] { return clicked.getComponent() == nullptr; });
    EXPECT_EQ(m_Window->m_AboutBox, nullptr);
    EXPECT_FALSE(m_Window->m_AboutShown);
    EXPECT_EQ(clicked.getComponent(), nullptr) << "deleted";

    // With the write page shown the switch opens nothing (id 100 still goes to the write page).
    m_Window->m_WriteShown = true;
    for (const int id : { 102, 103, 104 })
    {
        m_Window->Show_Window(id, true, 0);
        EXPECT_EQ(m_Window->m_AboutBox, nullptr) << id;
        EXPECT_EQ(m_Window->m_MidiWindow, nullptr) << id;
    }
    m_Window->m_WriteShown = false;
}

// Two editors in one process: the About box of one blocks its own window only. JUCE's modal state
// would hold for both, and bring the first window over the second whenever that came to the front.
TEST_F(MidiWindow, AboutBoxBlocksOnlyItsOwnWindow)
{
    auto otherProcessor = std::make_unique<TervixAudioProcessor>();
    auto other = std::make_unique<MainComp>(otherProcessor.get());
    other->Constuct();
    ASSERT_NE(other->m_AboutBox, nullptr) << "the other window's splash";
    EXPECT_EQ(juce::Component::getNumCurrentlyModalComponents(), 0);
    other->Show_Window(102, false, 0);
    deliverPosted();

    m_Window->setVisible(true);
    m_Window->Show_Window(102, true, 0);
    auto* box = m_Window->m_AboutBox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_FALSE(other->m_Editor->isCurrentlyBlockedByAnotherModalComponent()) << "the other editor";
    // Its own window: every press lands on the box.
    for (const auto p : { juce::Point<int>(10, 10), juce::Point<int>(600, 30), juce::Point<int>(300, 400) })
        EXPECT_TRUE(isInside(hitAt(p), box)) << p.toString();

    // The other editor's own box comes and goes; the first stays up.
    other->Show_Window(102, true, 0);
    other->Show_Window(102, false, 0);
    // Whatever the other box's going posted has been delivered.
    deliverPosted();
    EXPECT_EQ(m_Window->m_AboutBox, box);

    m_Window->Show_Window(102, false, 0);
    deliverPosted();
    other.reset();
    otherProcessor.reset();
}

// Two editors in one process: the transfer overlay of one (a transmit without a current bank, which
// stops at once and stays up until CANCEL) blocks its own window only. Every press in the other
// window reaches what it hits; every press in its own lands on the overlay, the drawer included.
TEST_F(MidiWindow, TransferOverlayBlocksOnlyItsOwnWindow)
{
    auto otherProcessor = std::make_unique<TervixAudioProcessor>();
    auto other = std::make_unique<MainComp>(otherProcessor.get());
    other->Constuct();
    other->Show_Window(102, false, 0);
    other->setVisible(true);
    m_Window->Show_Window(102, false, 0);
    m_Window->setVisible(true);
    deliverPosted();

    state().m_Bank = -1;
    m_Window->BankPopupMIDI(100);
    auto* bar = m_Window->m_TransferBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_Label->getText(), "NO CURRENT BANK");
    EXPECT_EQ(juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE(bar->getWantsKeyboardFocus()) << "the keys of its window go to the overlay";

    const auto pressesIn = [](MainComp& window) {
        return std::vector<juce::Point<int>> { { 10, 10 }, { 600, 30 }, { 300, 400 }, { 600, window.getHeight() - 10 } };
    };
    for (const auto p : pressesIn(*other))
    {
        auto* hit = other->getComponentAt(p);
        ASSERT_NE(hit, nullptr) << p.toString();
        EXPECT_TRUE(isInside(hit, other.get())) << p.toString();
        EXPECT_FALSE(hit->isCurrentlyBlockedByAnotherModalComponent()) << "the other window at " << p.toString();
    }
    for (const auto p : pressesIn(*m_Window))
        EXPECT_TRUE(isInside(hitAt(p), bar)) << p.toString();
    auto* cancel = bar->m_CancelButton.get();
    EXPECT_TRUE(isInside(hitAt(m_Window->getLocalPoint(cancel, cancel->getLocalBounds().getCentre())), cancel));
    EXPECT_FALSE(cancel->isCurrentlyBlockedByAnotherModalComponent());

    m_Window->HmsBut_Change(cancel);
    deliverPosted();
    EXPECT_EQ(m_Window->m_TransferBar, nullptr);
    other.reset();
    otherProcessor.reset();
}

TEST_F(MidiWindow, EveryOpeningShowsTheSplashForTwoSeconds)
{
    for (int opening = 1; opening <= 2; ++opening)
    {
        SCOPED_TRACE(opening);
        // Not before 2000 ms from the opening (timers may fire a little early): a mark of 1900 ms
        // started before the opening is called while the splash's timer still runs. Read from the
        // clock, the time would fail on a loaded machine, where JUCE may call both timers early.
        std::unique_ptr<MainComp> window;
        bool splashTimedAtMark = false;
        TimerMark mark([&] {
            splashTimedAtMark = window != nullptr && window->m_AboutBox != nullptr && window->m_AboutBox->m_TimerRunning;
        });
        mark.start(1900);
        window = std::make_unique<MainComp>(m_Processor.get());
        window->Constuct();
        ASSERT_NE(window->m_AboutBox, nullptr);
        EXPECT_TRUE(window->m_AboutBox->m_TimerRunning);
        EXPECT_TRUE(window->m_AboutBox->isVisible());
        juce::Component::SafePointer<juce::Component> splash(window->m_AboutBox);
        EXPECT_TRUE(Wait::until([&] { return window->m_AboutBox == nullptr; }, 10000, true));
        EXPECT_TRUE(mark.called());
        EXPECT_TRUE(splashTimedAtMark) << "the splash closed before 1900 ms";
        EXPECT_FALSE(window->m_AboutShown);
        // Deleted from the message loop after the close.
        arrives([&] { return splash.getComponent() == nullptr; });
        EXPECT_EQ(splash.getComponent(), nullptr);
    }
}

// ---- pictures ----------------------------------------------------------------------------------

namespace
{
juce::Image writeShot(juce::Component& c, const juce::String& name, juce::Rectangle<int> area = {})
{
    const auto image = c.createComponentSnapshot(area.isEmpty() ? c.getLocalBounds() : area, true, 1.0f);
    EXPECT_TRUE(WritePng(image, ArtefactsBesideBinary().getChildFile(name))) << name;
    return image;
}

void zoomToSmallest(MainComp& window)
{
    auto& zoom = *window.m_Editor->m_ZoomBox;
    zoom.m_ChangeCode = CorButton::dragged;
    zoom.m_RequestedHeight = 0;
    window.changeListenerCallback(&zoom);
}
} // namespace

// Every row of the panel shows its control at scale 1.0, inside the panel and standing out from
// it: the LED switches unlit and lit (and the two told apart), the value boxes and the knobs.
TEST_F(MidiWindow, GlobalRowsShowTheirControlsInsideThePanel)
{
    auto& w = openMidi();
    juce::Image shots[2];
    for (const int value : { 0, 1 })
    {
        for (int i = 0; i < 26; ++i)
            state().m_GlobalData[i] = static_cast<char>(value);
        PanelMouse(*w.m_GlobalsButton).click(30, 16);
        ASSERT_NE(w.m_Globals, nullptr);
        auto& panel = *w.m_Globals;
        const auto shot = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
        shots[value] = shot;
        for (auto* row : panel.m_Rows)
        {
            if (! row->isVisible() || ! panel.getLocalBounds().intersects(row->getBounds()))
                continue;
            SCOPED_TRACE(GlbCont::Caption(row->m_Number) + " = " + juce::String(value));
            // Where the control is drawn, in the row.
            const auto area = row->m_Kind == GlbCont::kLed        ? juce::Rectangle<int>(4, 4, 20, 12)
                              : row->m_Kind == GlbCont::kValueBox ? juce::Rectangle<int>(0, 0, row->getWidth(), 18)
                                                                  : juce::Rectangle<int>(row->getWidth() / 2 - 15, 0, 50, 50);
            const auto onPanel = area + row->getPosition();
            EXPECT_TRUE(panel.getLocalBounds().contains(onPanel)) << onPanel.toString();
            // Pixels that differ plainly from the panel's own background there (a round knob fills a
            // fifth of its square).
            int standing = 0;
            for (int y = onPanel.getY(); y < onPanel.getBottom(); ++y)
                for (int x = onPanel.getX(); x < onPanel.getRight(); ++x)
                {
                    const auto a = shot.getPixelAt(x, y), b = panel.m_Background.getPixelAt(x, y);
                    standing += std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen())
                                        + std::abs(a.getBlue() - b.getBlue()) > 60 ? 1 : 0;
                }
            EXPECT_GE(standing, onPanel.getWidth() * onPanel.getHeight() / 6) << onPanel.toString();
        }
        if (value == 0)
            writeShot(*m_Window, "global-settings-leds-unlit-1.0.png");
        PanelMouse(*w.m_GlobalsButton).click(30, 16);
        ASSERT_EQ(w.m_Globals, nullptr);
    }
    // Unlit and lit LEDs are told apart: "MIDI SysEx Enable" at (170, 196).
    int differing = 0;
    for (int y = 200; y < 212; ++y)
        for (int x = 174; x < 194; ++x)
            differing += shots[0].getPixelAt(x, y) != shots[1].getPixelAt(x, y) ? 1 : 0;
    EXPECT_GE(differing, 20 * 12 / 2);
}

// The whole editor at scale 1.0 with the keyboard drawer slid up, two notes from the instrument
// lit on it, and the MIDI window with its global settings panel open, for a person to look at.
TEST_F(MidiWindow, PictureOfTheEditorWithTheDrawerAndTheGlobalPanelOpen)
{
    for (int i = 0; i < 26; ++i)
        state().m_GlobalData[i] = static_cast<char>(i % 2);
    auto& drawer = *m_Window->m_Keyboard;
    m_Window->setSize(1200, m_Window->m_Editor->getHeight() + drawer.getHeight());
    drawer.setTopLeftPosition(0, drawer.getY() - 300);
    m_Window->changeListenerCallback(&drawer);
    for (const int note : { 48, 67 })
        state().Internal_UpdInt(UpdateCode::noteOn(1, note, 100));
    // The notes reach the drawer by the main window's async update.
    deliverPosted();
    writeShot(*m_Window, "editor-drawer-notes-1.0.png");
    answer("Prophet 12");
    auto& w = openMidi();
    clickWindow(200, 140);
    PanelMouse(*w.m_GlobalsButton).click(30, 16);
    ASSERT_NE(w.m_Globals, nullptr);
    writeShot(*m_Window, "editor-drawer-globals-1.0.png");
    closeMidi();
}

TEST_F(MidiWindow, PicturesOfTheWindowsAtScaleOneAndAtTheSmallestZoom)
{
    // Values every row takes (the LED rows hold 0 or 1), alternating so both LED states show.
    for (int i = 0; i < 26; ++i)
        state().m_GlobalData[i] = static_cast<char>(i % 2);
    state().m_DelaysSaved = 1;
    state().m_DelayMode = 402;
    for (const bool smallest : { false, true })
    {
        SCOPED_TRACE(smallest);
        if (smallest)
        {
            zoomToSmallest(*m_Window);
            EXPECT_LT(m_Window->getHeight(), 400);
        }
        const juce::String suffix = smallest ? "-smallest.png" : "-1.0.png";

        // The latency panel with the frame around it, per sample rate and by delay mode.
        for (const int rangeModes : { 0, 1 })
        {
            state().m_DelaysSaved = rangeModes;
            state().m_UserDelays[0] = 250;
            auto& w = openMidi();
            writeShot(*m_Window, juce::String(rangeModes == 1 ? "latency-panel-range" : "latency-panel-rate") + suffix,
                      m_Window->getLocalArea(&w, juce::Rectangle<int>(360, 170, 330, 100)));
            closeMidi();
        }

        answer("Prophet 12");
        auto& w = openMidi();
        clickWindow(200, 140);
        w.SetStatus("DSI:  PROPHET 12 MDL ON-LINE");
        writeShot(*m_Window, "midi-window" + suffix);
        PanelMouse(*w.m_GlobalsButton).click(30, 16);
        writeShot(*m_Window, "global-settings" + suffix);
        closeMidi();

        m_Window->Show_Window(102, true, 0);
        writeShot(*m_Window, "about-box" + suffix);
        m_Window->Show_Window(102, false, 0);
        deliverPosted();
    }
}

// The box opens with the logo whole in every window it fits unscaled, not only after a resize.
TEST_F(MidiWindow, AboutBoxOpensWithTheLogoWholeAtEveryHeight)
{
    for (const int height : { 540, 545, 560, 591, 592, 730 })
    {
        SCOPED_TRACE(height);
        m_Window->setSize(1000, height);
        m_Window->Show_Window(102, true, 0);
        auto* box = m_Window->m_AboutBox;
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->getTransform().isIdentity());
        EXPECT_GE(box->m_Y, 0);
        EXPECT_LE(box->m_Y + 280 + 162, box->getHeight()) << "the logo's bottom";
        if (height >= 592)
        {
            EXPECT_EQ(juce::Point<int>(box->m_X, box->m_Y), juce::Point<int>(270, 150));
        }
        if (height == 560)
            writeShot(*m_Window, "about-box-560.png");
        m_Window->Show_Window(102, false, 0);
        deliverPosted();
    }
}
