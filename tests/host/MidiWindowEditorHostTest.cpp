#include "EditorHostFixture.h"
#include "support/Artefacts.h"

// Connecting the instrument as a musician does, in the hosted editor of each edition: no port
// file, the MIDI window opened from the top bar, the simulated instrument chosen as input and
// output from the real menus, a global changed from the global settings panel; afterwards the
// window under the overlays works again, and a new instance reopens the chosen ports.
namespace
{
const juce::String kSimulated = kSimulatedPort;
const juce::String kOnLine = "DSI:  PROPHET 12 MDL ON-LINE";

class MidiWindowUser : public EditorHostUser
{
public:
    explicit MidiWindowUser(Edition edition, bool savedPorts = false) : EditorHostUser(edition, savedPorts) {}

    std::optional<BundleProbes::Shown> button(const juce::String& caption)
    {
        return find("HmsBut", [&](const BundleProbes::Shown& s) { return s.name == caption; });
    }

    bool press(const juce::String& caption)
    {
        const auto b = button(caption);
        EXPECT_TRUE(b.has_value()) << caption;
        return b.has_value() && m_Window->click(b->bounds.getCentre());
    }

    bool waitFor(const std::function<bool()>& done, int ms = kPatienceMs) { return Wait::until(done, ms, true); }

    bool shown(const char* type) { return find(type).has_value(); }

    // The channel of the top bar's label ("Chan: 5").
    int channel()
    {
        const auto label = find("HmsLabel", [](const BundleProbes::Shown& s) { return s.text.startsWith("Chan:"); });
        return label.has_value() ? label->text.fromFirstOccurrenceOf(":", false, false).trim().getIntValue() : 0;
    }

    // Chooses item from the menu that a click at local opens; true once done() holds. The message
    // loop runs meanwhile: the plug-in takes the click and runs its menu from it.
    bool chooseFromMenu(juce::Point<int> local, const juce::String& item, const std::function<bool()>& done)
    {
        MenuPicker picker(*m_Probes, item);
        const bool clicked = m_Window->click(local);
        const bool happened = waitFor(done, 15000);
        const bool chosen = picker.finish();
        EXPECT_TRUE(chosen) << "items seen: " << picker.seenItems().joinIntoString(", ");
        return clicked && happened && chosen;
    }

    // Chooses item from the port menu of the MIDI window's input (y 92) or output (y 142) box.
    bool choosePort(int y, const juce::String& item)
    {
        const auto midi = find("MIDI_Setup");
        if (! midi.has_value())
            return false;
        const bool input = y < 120;
        return chooseFromMenu(midi->bounds.getPosition() + juce::Point<int>(200, y), item, [&] {
            const auto m = find("MIDI_Setup");
            return m.has_value() && (input ? m->text.startsWith(item + " |") : m->text.endsWith("| " + item));
        });
    }

    // For a person to look at; nothing checks what it shows.
    void writeScreen(const juce::String& name)
    {
        DesktopUser::pumpMessages(200);
        EXPECT_TRUE(WritePng(m_Window->grab(), juce::File(TERVIX_SNAPSHOT_DIR).getChildFile(name)));
    }

    // A knob of layer A in view with room above its value, dragged up 30 pixels: the NRPN that
    // goes to the instrument on the channel shown ({ 0, 0, -1 } when there was none to drag).
    BundleProbes::Nrpn dragKnob(const std::map<int, GoldenRow>& golden)
    {
        const auto knob = find("HmsCont", [&](const BundleProbes::Shown& s) {
            const auto row = golden.find(s.id);
            return s.id < 512 && s.kind == 3 && inView(s) && row != golden.end() && row->second.nrpn >= 0
                   && s.value >= 0 && s.value + 30 <= row->second.max;
        });
        EXPECT_TRUE(knob.has_value()) << "a knob in view";
        if (! knob.has_value())
            return { 0, 0, -1 };
        const auto centre = knob->bounds.getPosition() + juce::Point<int>(knob->bounds.getWidth() / 2, 28);
        EXPECT_TRUE(m_Window->drag(centre, centre - juce::Point<int>(0, 30), controlShows(knob->id, knob->value + 30)));
        return { channel(), golden.at(knob->id).nrpn, knob->value + 30 };
    }

    // The dragged knob's NRPN reaches the instrument.
    void dragAKnob(const std::map<int, GoldenRow>& golden)
    {
        const auto sent = dragKnob(golden);
        EXPECT_EQ(lastNrpn(*m_Probes, sent), sent);
    }

    bool statusReads(const juce::String& text)
    {
        return find("HmsLabel", [&](const BundleProbes::Shown& s) { return s.text == text; }).has_value();
    }

    void connectEditAndReconnect()
    {
        const bool instrument = m_Edition == Edition::instrument;
        const auto golden = goldenById();

        step("splash");
        const auto opened = juce::Time::getMillisecondCounterHiRes();
        openEditor(false);
        const bool splashSeen = shown("AboutPanel");
        EXPECT_TRUE(splashSeen || juce::Time::getMillisecondCounterHiRes() - opened > 1900.0)
            << "the splash is up at the first frame";
        ASSERT_TRUE(waitFor([&] { return ! shown("AboutPanel"); })) << "the splash closes itself";
        if (splashSeen)
        {
            EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - opened, 1900.0);
        }

        step("MIDI window");
        ASSERT_TRUE(press("MIDI"));
        ASSERT_TRUE(waitFor([&] { return shown("MIDI_Setup"); })) << "the MIDI window opens";
        auto midi = find("MIDI_Setup");
        EXPECT_EQ(midi->text, "NONE | NONE") << "nothing open without a port file";
        EXPECT_EQ(midi->value, 0);
        EXPECT_EQ(shown("MIDI_Sync"), instrument) << "the latency panel";
        const auto box = [&](const char* caption) {
            return find("Check_But", [&](const BundleProbes::Shown& s) { return s.name == caption; });
        };
        EXPECT_EQ(box("Clock ON/OFF").has_value(), instrument) << "the clock box";
        const auto hostSound = box("Host Sound -> Instrument ON/OFF");
        EXPECT_TRUE(hostSound.has_value() && hostSound->value == 1) << "the host sound box, on";

        step("ports");
        ASSERT_TRUE(choosePort(92, kSimulated));
        ASSERT_TRUE(choosePort(142, kSimulated));
        EXPECT_TRUE(waitFor([&] {
            const auto m = find("MIDI_Setup");
            return m.has_value() && m->value == 3 && m->text == kSimulated + " | " + kSimulated;
        })) << "both LEDs lit";
        EXPECT_TRUE(waitFor([&] {
            return find("HmsLabel", [](const BundleProbes::Shown& s) { return s.text == kOnLine; }).has_value();
        })) << "the status line turns ON-LINE once the globals arrive";
        writeScreen(instrument ? "midi-window-host-instrument.png" : "midi-window-host-control.png");

        step("OK");
        ASSERT_TRUE(press("OK"));
        ASSERT_TRUE(waitFor([&] { return ! shown("MIDI_Setup"); })) << "OK closes the window";

        step("knob");
        dragAKnob(golden);

        step("globals");
        ASSERT_TRUE(press("MIDI"));
        ASSERT_TRUE(waitFor([&] { return shown("MIDI_Setup"); }));
        ASSERT_TRUE(press("GLOBALS"));
        ASSERT_TRUE(waitFor([&] { return shown("Global_Container"); })) << "the global settings panel";
        EXPECT_TRUE(waitFor([&] {
            return find("HmsLabel", [](const BundleProbes::Shown& s) { return s.text == kOnLine; }).has_value();
        }));
        const auto potMode = find("GlbCont", [](const BundleProbes::Shown& s) { return s.id == 13; });
        ASSERT_TRUE(potMode.has_value());
        const int wanted = (potMode->value + 1) % 3;
        EXPECT_TRUE(chooseFromMenu(potMode->bounds.getCentre(), GlbCont_text(13, wanted), [&] {
            const auto row = find("GlbCont", [](const BundleProbes::Shown& s) { return s.id == 13; });
            return row.has_value() && row->value == wanted;
        }));
        const BundleProbes::Nrpn sent { channel(), 1024 + 13, wanted };
        EXPECT_EQ(lastNrpn(*m_Probes, sent), sent) << "the new Pot Mode at the instrument";
        writeScreen(instrument ? "global-settings-host-instrument.png" : "global-settings-host-control.png");

        step("close box");
        const auto panel = find("Global_Container");
        ASSERT_TRUE(panel.has_value());
        ASSERT_TRUE(m_Window->click(panel->bounds.getPosition() + juce::Point<int>(16, 16)));
        ASSERT_TRUE(waitFor([&] { return ! shown("Global_Container"); })) << "the close box closes the panel";
        ASSERT_TRUE(press("OK"));
        ASSERT_TRUE(waitFor([&] { return ! shown("MIDI_Setup"); }));

        step("the window under works again");
        for (const char* overlay : { "MIDI_Setup", "Global_Container", "AboutPanel" })
            EXPECT_FALSE(shown(overlay)) << overlay;
        const auto lpfInView = [&] { return groupControlsInView(golden, 3); };
        ASSERT_TRUE(press("LPF"));
        EXPECT_TRUE(waitFor([&] { return lpfInView() >= 4; })) << "the section button scrolls the strip";
        dragAKnob(golden);
        ASSERT_TRUE(press("MIDI"));
        EXPECT_TRUE(waitFor([&] { return shown("MIDI_Setup"); })) << "the MIDI button opens the window again";
        ASSERT_TRUE(press("OK"));
        ASSERT_TRUE(waitFor([&] { return ! shown("MIDI_Setup"); }));

        step("reopen");
        closeEditor();
        const auto portFile = settingsFile("zad12plports.dat").loadFileAsString();
        EXPECT_TRUE(portFile.contains(kSimulated)) << portFile;
        if (m_Loaded.instance != nullptr)
            m_Loaded.instance->releaseResources();
        loadInstance();
        openEditor();
        ASSERT_TRUE(press("MIDI"));
        EXPECT_TRUE(waitFor([&] {
            const auto m = find("MIDI_Setup");
            return m.has_value() && m->value == 3 && m->text == kSimulated + " | " + kSimulated;
        })) << "the ports come back from the port file";
        ASSERT_TRUE(press("OK"));
    }

    // Started connected: "NONE" as MIDI Out lets the output go. The LED goes dark, the status stays
    // OFF-LINE, an edit no longer reaches the instrument and the window opened again says NONE;
    // the output chosen again works as before.
    void noneClosesTheOutput()
    {
        const auto golden = goldenById();
        const juce::String both = kSimulated + " | " + kSimulated;
        openEditor();

        step("connected");
        ASSERT_TRUE(press("MIDI"));
        ASSERT_TRUE(waitFor([&] {
            const auto m = find("MIDI_Setup");
            return m.has_value() && m->value == 3 && m->text == both;
        })) << "the saved ports are open";
        ASSERT_TRUE(waitFor([&] { return statusReads(kOnLine); }));

        step("NONE");
        ASSERT_TRUE(choosePort(142, "NONE"));
        EXPECT_TRUE(waitFor([&] {
            const auto m = find("MIDI_Setup");
            return m.has_value() && m->value == 1;
        })) << "the output's LED goes dark";
        ASSERT_TRUE(press("OK"));
        ASSERT_TRUE(waitFor([&] { return ! shown("MIDI_Setup"); }));

        step("an edit after NONE");
        m_Probes->clearLog();
        const auto lost = dragKnob(golden);

        step("the window again");
        ASSERT_TRUE(press("MIDI"));
        ASSERT_TRUE(waitFor([&] { return shown("MIDI_Setup"); }));
        ASSERT_TRUE(waitFor([&] { return statusReads("OFF-LINE"); })) << "the window's own poll";
        auto midi = find("MIDI_Setup");
        ASSERT_TRUE(midi.has_value());
        EXPECT_EQ(midi->text, kSimulated + " | NONE");
        EXPECT_EQ(midi->value, 1);
        // Its poll went nowhere, so nothing answers it: not before a bend the instrument sends now.
        EXPECT_TRUE(windowTookAllFromInstrument());
        EXPECT_FALSE(statusReads(kOnLine));

        step("the output chosen again");
        ASSERT_TRUE(choosePort(142, kSimulated));
        EXPECT_TRUE(waitFor([&] {
            const auto m = find("MIDI_Setup");
            return m.has_value() && m->value == 3;
        }));
        EXPECT_TRUE(waitFor([&] { return statusReads(kOnLine); })) << "the instrument answers again";
        ASSERT_TRUE(press("OK"));
        ASSERT_TRUE(waitFor([&] { return ! shown("MIDI_Setup"); }));
        // This edit arrives, and with it everything sent before it.
        dragAKnob(golden);
        for (const auto& n : m_Probes->receivedNrpns())
            EXPECT_FALSE(n == lost) << "the edit made after NONE reached the instrument: " << n;
    }

    // The plug-in's component of type in the plug-in's X window, the first for which accept holds.
    std::optional<BundleProbes::Shown> findIn(unsigned long window, const char* type,
                                              const std::function<bool(const BundleProbes::Shown&)>& accept = nullptr)
    {
        return find(type, [&](const BundleProbes::Shown& s) {
            return s.window == window && (accept == nullptr || accept(s));
        });
    }

    bool clickShown(const BundleProbes::Shown& s)
    {
        return DesktopUser::clickOnScreen(DesktopUser::toScreen(s.window, s.bounds.getCentre()));
    }

    // A second instance of the plug-in in the same host, its editor shown below the first one's (its
    // top bar and its MIDI window's OK on the screen) until this goes.
    struct SecondEditor
    {
        LoadedPlugin loaded;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::optional<BundleProbes::Shown> midi; // its top bar's MIDI button

        ~SecondEditor()
        {
            DesktopUser::closeEditor(editor);
            if (loaded.instance != nullptr)
                loaded.instance->releaseResources();
            loaded.instance.reset();
        }
    };

    // Opens the second editor, whose X window is not first, and waits until its splash has
    // closed; its MIDI button is then known.
    void openSecondEditor(SecondEditor& second, unsigned long first)
    {
        step("a second instance");
        second.loaded = loadPlugin(m_Edition);
        ASSERT_NE(second.loaded.instance, nullptr) << second.loaded.error;
        second.loaded.instance->prepareToPlay(48000.0, 512);
        second.editor.reset(second.loaded.instance->createEditorIfNeeded());
        ASSERT_NE(second.editor, nullptr);
        second.editor->setTopLeftPosition(40, m_Editor->getBottom() + 20);
        second.editor->addToDesktop(0);
        second.editor->setVisible(true);
        ASSERT_TRUE(waitFor([&] {
            second.midi = find("HmsBut", [&](const BundleProbes::Shown& s) {
                return s.window != first && s.name == "MIDI" && s.bounds.getY() < 54;
            });
            return second.midi.has_value() && ! findIn(second.midi->window, "AboutPanel").has_value();
        }, 15000)) << "the second editor shows, its splash closes";
    }

    // The second editor takes clicks while the first one's overlay of type stays up: its MIDI
    // button opens its MIDI window, whose OK closes it.
    void secondEditorWorks(const SecondEditor& second, unsigned long first, const char* overlay)
    {
        step("the second editor takes a click");
        const auto window = second.midi->window;
        ASSERT_TRUE(clickShown(*second.midi));
        EXPECT_TRUE(waitFor([&] { return findIn(window, "MIDI_Setup").has_value(); }))
            << "the MIDI window of the second editor opens";
        EXPECT_TRUE(findIn(first, overlay).has_value()) << "the first editor's " << overlay << " stays";
        const auto ok = findIn(window, "HmsBut", [](const BundleProbes::Shown& s) { return s.name == "OK"; });
        ASSERT_TRUE(ok.has_value());
        ASSERT_TRUE(clickShown(*ok));
        EXPECT_TRUE(waitFor([&] { return ! findIn(window, "MIDI_Setup").has_value(); }));
        EXPECT_TRUE(findIn(first, overlay).has_value());
    }

    // Two instances in one host: the About box open in the first editor leaves the second one
    // working, a click there does not close it, and a click on the box itself still does.
    void aboutBoxBlocksOnlyItsOwnEditor()
    {
        openEditor();
        const auto file = button("FILE");
        ASSERT_TRUE(file.has_value());
        const auto first = file->window;
        ASSERT_TRUE(chooseFromMenu(file->bounds.getCentre(), "About", [&] { return shown("AboutPanel"); }));

        SecondEditor second;
        openSecondEditor(second, first);
        if (HasFatalFailure())
            return;
        secondEditorWorks(second, first, "AboutPanel");
        if (HasFatalFailure())
            return;

        step("a click on the box closes it");
        const auto box = findIn(first, "AboutPanel");
        ASSERT_TRUE(box.has_value());
        ASSERT_TRUE(clickShown(*box));
        EXPECT_TRUE(waitFor([&] { return ! findIn(first, "AboutPanel").has_value(); }));
    }

    // Two instances in one host: the transfer overlay of the first editor, saying NO ANSWER (a
    // receive the silent instrument never answers), leaves the second one working, and one click
    // on its CANCEL still closes it.
    void transferOverlayBlocksOnlyItsOwnEditor()
    {
        openEditor();
        const auto banks = find("HmsBut", [](const BundleProbes::Shown& s) { return s.name == "BANKS" && s.bounds.getY() < 54; });
        ASSERT_TRUE(banks.has_value());
        const auto first = banks->window;
        const auto noAnswerShown = [&] {
            return findIn(first, "ProgBar").has_value()
                   && findIn(first, "juce::Label", [](const BundleProbes::Shown& s) { return s.text == "NO ANSWER"; }).has_value();
        };
        // The instrument answers again whatever becomes of the test.
        struct Silenced
        {
            const BundleProbes& probes;
            ~Silenced() { probes.silence(false); }
        } silenced { *m_Probes };
        ASSERT_TRUE(m_Probes->silence(true));
        ASSERT_TRUE(clickShown(*banks));
        ASSERT_TRUE(waitFor([&] { return findIn(first, "BankComp").has_value(); }));
        {
            MenuPicker picker(*m_Probes, juce::StringArray { "Receive Program Bank ", "Factory Bank 2" });
            const auto midi = findIn(first, "HmsBut", [](const BundleProbes::Shown& s) { return s.name == "MIDI" && s.bounds.getY() >= 54; });
            ASSERT_TRUE(midi.has_value());
            ASSERT_TRUE(clickShown(*midi));
            ASSERT_TRUE(picker.finish()) << picker.seenItems().joinIntoString(", ").toStdString();
        }
        ASSERT_TRUE(waitFor(noAnswerShown, 20000)) << "the receive never stopped";

        SecondEditor second;
        openSecondEditor(second, first);
        if (HasFatalFailure())
            return;
        secondEditorWorks(second, first, "ProgBar");
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(noAnswerShown());

        step("one click on CANCEL closes the overlay");
        const auto cancel = findIn(first, "HmsBut", [](const BundleProbes::Shown& s) { return s.name == "CANCEL"; });
        ASSERT_TRUE(cancel.has_value());
        ASSERT_TRUE(clickShown(*cancel));
        EXPECT_TRUE(waitFor([&] { return ! findIn(first, "ProgBar").has_value(); }));
    }

    // The text of a global's value as the panel's menu shows it.
    static juce::String GlbCont_text(int number, int value)
    {
        static const char* const potModes[] = { "Relative", "Pass Thru", "Jump" };
        return number == 13 && value >= 0 && value < 3 ? potModes[value] : juce::String(value);
    }
};

class MidiWindowEditorHost : public MidiWindowUser
{
public:
    MidiWindowEditorHost() : MidiWindowUser(Edition::instrument) {}
};

class ConnectedMidiWindowEditorHost : public MidiWindowUser
{
public:
    ConnectedMidiWindowEditorHost() : MidiWindowUser(Edition::instrument, true) {}
};

class ControlMidiWindowEditorHost : public MidiWindowUser
{
public:
    ControlMidiWindowEditorHost() : MidiWindowUser(Edition::control) {}
};
} // namespace

TEST_F(MidiWindowEditorHost, InstrumentEditionConnectsEditsGlobalsAndReopensItsPorts) { connectEditAndReconnect(); }

TEST_F(ConnectedMidiWindowEditorHost, NoneAsMidiOutLetsTheOutputGo) { noneClosesTheOutput(); }

TEST_F(ConnectedMidiWindowEditorHost, AboutBoxBlocksOnlyItsOwnEditor) { aboutBoxBlocksOnlyItsOwnEditor(); }

TEST_F(ConnectedMidiWindowEditorHost, TransferOverlayBlocksOnlyItsOwnEditor) { transferOverlayBlocksOnlyItsOwnEditor(); }

TEST_F(ControlMidiWindowEditorHost, ControllerEditionConnectsEditsGlobalsAndReopensItsPorts)
{
    connectEditAndReconnect();
}
