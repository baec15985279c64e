// The main window with its editor panel against the simulated instrument: update codes in, what
// the screen shows out; every item of the top bar's menus and of the panel's menus picked once
// through the menu seam; program files; SEND and RECV on the wire.

#include "support/MainWindowFixture.h"
#include "params/Numbering.h"
#include "widgets/KeyBrd.h"
#include "widgets/WheelCnt.h"

TEST_F(MainWindowWithInstrument, OpensWithThePanelTheTopBarAndTheDrawersPlace)
{
    EXPECT_EQ(m_Window->getBounds(), juce::Rectangle<int>(0, 0, 1200, 730));
    ASSERT_NE(m_Window->m_Editor, nullptr);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().getParentComponent(), m_Window.get());
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(0, 0, 1200, 710));
    EXPECT_EQ(bar().getBounds(), juce::Rectangle<int>(267, 0, 933, 54));
    EXPECT_EQ(panel().m_ZoomBox->m_Percent, 100);
    EXPECT_EQ(panel().m_ScrollBar->m_Pos, 0);
    EXPECT_EQ(panel().CurrentSection(), 1);
    EXPECT_EQ(m_Window->m_Keyboard->getBounds(), juce::Rectangle<int>(0, 710, 1200, 172));
    // The edit buffer is on screen.
    EXPECT_EQ(panel().m_Lcd->m_NameText, state().m_PresetBank->PatchGetName());
    // Registered with every sender it answers.
    for (auto* button : bar().m_CommandButtons)
        EXPECT_TRUE(button->m_Listeners.contains(m_Window.get())) << button->m_Caption;
    for (auto* button : bar().m_SectionButtons)
        EXPECT_TRUE(button->m_Listeners.contains(m_Window.get())) << button->m_Caption;
    EXPECT_TRUE(bar().m_CaptionIcons->m_Listeners.contains(m_Window.get()));
}

// Update codes in, what the screen shows out.
TEST_F(MainWindowWithInstrument, UpdateCodesReachTheScreen)
{
    const int id = someShownId();
    ASSERT_GE(id, 0);
    auto* control = controlOf(id);
    auto* controlB = controlOf(id + 512);
    ASSERT_NE(controlB, nullptr);

    auto other = programNamed("From Elsewhere", 7);
    state().m_PresetBank->m_Patch = other;   // replaced without a code of its own

    m_Window->ShowTransferBar();
    const auto transferText = [this] {
        return m_Window->m_TransferBar != nullptr ? m_Window->m_TransferBar->m_Text : juce::String("(closed)");
    };
    struct Case
    {
        const char* what;
        juce::uint32 code;
        std::function<bool()> shows;
    };
    const Case cases[] = {
        { "a value", UpdateCode::parameter(id, 17), [&] { return control->m_Value == 17; } },
        { "a layer B value", UpdateCode::parameter(id + 512, 19), [&] { return controlB->m_Value == 19; } },
        { "a value beyond the range is held to it", UpdateCode::parameter(id, 255),
          [&] { return control->m_Value == control->m_Max; } },
        { "the whole panel", UpdateCode::plain(UpdateCode::EditBufferReplaced),
          [&] { return panel().m_Lcd->m_NameText.startsWith("From Elsewhere") && control->m_Value == 7; } },
        { "on line", UpdateCode::plain(UpdateCode::GlobalsReceived),
          [&] { return m_Window->m_Keyboard->m_StatusText == "DSI:  PROPHET 12 MDL ON-LINE"; } },
        { "off line", UpdateCode::plain(UpdateCode::GlobalRequestSent),
          [&] { return m_Window->m_Keyboard->m_StatusText == "OFF-LINE"; } },
        { "progress", UpdateCode::bankProgress(5, 98),
          [&] { return transferText() == "F2:99" && m_Window->m_TransferBar->m_BarFill->getWidth() == 294; } },
        { "progress, first", UpdateCode::bankProgress(0, 0),
          [&] { return transferText() == "U1:1" && m_Window->m_TransferBar->m_Label->getText() == "U1:1"; } },
        { "a section", UpdateCode::keyPlay(735), [&] { return panel().CurrentSection() == 11; } },
        { "transfer over", UpdateCode::plain(UpdateCode::BankReceiveFinished),
          [&] { return m_Window->m_TransferBar == nullptr && state().m_TransferMode == -1; } },
        { "progress after the overlay closed", UpdateCode::bankProgress(1, 1),
          [&] { return transferText() == "(closed)"; } },
    };
    for (const auto& c : cases)
    {
        state().Internal_UpdInt(c.code);
        applyPosted();
        EXPECT_TRUE(c.shows()) << c.what;
    }
}

TEST_F(MainWindowWithInstrument, SliderAndLatchCodesShowOnTheSlidersGroup)
{
    auto* sliders = panel().Group(0, 0);
    ASSERT_NE(sliders, nullptr);
    ASSERT_GE(sliders->NumControls(), 2);
    state().m_Latch2 = 1;
    state().Internal_UpdInt(UpdateCode::sliderLatch(1));
    applyPosted();
    EXPECT_EQ(sliders->Control(1)->m_Value, 1);
    state().m_Latch1 = 1;
    state().Internal_UpdInt(UpdateCode::sliderLatch(0));
    state().m_SentSliders[0] = 90;
    state().Internal_UpdInt(UpdateCode::plain(UpdateCode::SlidersSent));
    applyPosted();
    EXPECT_EQ(sliders->Control(0)->m_Value, 1);
    EXPECT_EQ(state().m_Slider1, 90);
}

// A burst of codes is applied as a whole: the screen ends where applying each would leave it.
TEST_F(MainWindowWithInstrument, ABurstEndsWhereEachCodeWouldLeaveTheScreen)
{
    const int id = someShownId();
    auto* control = controlOf(id);
    state().m_PresetBank->m_Patch.set(id, 3);
    const juce::uint32 burst[] = {
        UpdateCode::keyPlay(729), UpdateCode::parameter(id, 11), UpdateCode::plain(UpdateCode::EditBufferReplaced),
        UpdateCode::keyPlay(733), UpdateCode::parameter(id, 12), UpdateCode::plain(UpdateCode::EditBufferReplaced),
        UpdateCode::parameter(id, 13), UpdateCode::keyPlay(726),
    };
    for (const auto code : burst)
        state().Internal_UpdInt(code);
    applyPosted();
    EXPECT_EQ(control->m_Value, 13);
    EXPECT_EQ(panel().CurrentSection(), 7);
}

TEST_F(MainWindowWithInstrument, FileMenuItems)
{
    const auto original = programNamed("Glass/Bells: 2", 9);
    setEditBuffer(original);
    juce::File saved;
    FileMan::setDialogRunner([&](const FileMan::DialogRequest& request, juce::File& chosen) {
        if (request.save)
        {
            EXPECT_EQ(request.filter, "*.p12p;*.syx");
            EXPECT_EQ(request.initialFile.getFileName(),
                      juce::File::createLegalFileName(editBuffer()[PF::kNameOffset] == 'S' ? "Str.Ens.p12p"
                                                                                          : "Glass/Bells: 2.p12p"));
            chosen = request.initialFile;
            return true;
        }
        chosen = saved;
        return true;
    });

    const auto items = choose(MainComp::kFile, 2);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "Load Single Program");
    EXPECT_EQ(items[1].text, "Save Glass/Bells: 2  ");
    EXPECT_EQ(items[2].text, "About");

    saved = m_Window->m_Files.m_File;
    EXPECT_EQ(saved.getFileExtension(), ".p12p");
    const auto written = FileManFunctions::ReadWhole(saved);
    ASSERT_EQ(written.getSize(), static_cast<size_t>(PF::kEditDumpSize));
    const auto* bytes = static_cast<const juce::uint8*>(written.getData());
    EXPECT_EQ(bytes[0], 0xF0);
    EXPECT_EQ(bytes[3], 0x03);
    EXPECT_EQ(bytes[PF::kEditDumpSize - 1], 0xF7);

    // Another program in the editor, then the file: the same program comes back.
    setEditBuffer(programNamed("Something Else", 1));
    choose(MainComp::kFile, 1);
    EXPECT_EQ(editBuffer(), original);
    EXPECT_TRUE(panel().m_Lcd->m_NameText.startsWith("Glass/Bells: 2"));

    // A file without a program frame and a cancelled dialog leave the edit buffer.
    saved = saved.getSiblingFile("empty.p12p");
    ASSERT_TRUE(saved.replaceWithText("no program here"));
    setEditBuffer(programNamed("Kept", 2));
    choose(MainComp::kFile, 1);
    FileMan::setDialogRunner([](const FileMan::DialogRequest&, juce::File&) { return false; });
    choose(MainComp::kFile, 1);
    EXPECT_FALSE(m_Window->SaveProgramFile());
    EXPECT_EQ(editBuffer(), programNamed("Kept", 2));

    // A name with a dot in it is saved as a program file all the same.
    FileMan::setDialogRunner([&](const FileMan::DialogRequest& request, juce::File& chosen) {
        chosen = request.initialFile;
        return true;
    });
    setEditBuffer(programNamed("Str.Ens", 2));
    ASSERT_TRUE(m_Window->SaveProgramFile());
    EXPECT_EQ(m_Window->m_Files.m_File.getFileName(), "Str.Ens.p12p");
    setEditBuffer(programNamed("Kept", 2));

    // About has no box yet: nothing changes, nothing breaks.
    choose(MainComp::kFile, 3);
    choose(MainComp::kFile, 0);
    EXPECT_EQ(editBuffer(), programNamed("Kept", 2));
}

TEST_F(MainWindowWithInstrument, EditMenuItems)
{
    const auto first = programNamed("First", 4);
    setEditBuffer(first);

    auto items = choose(MainComp::kEdit, 2);   // paste with nothing copied
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[0].text, "Copy Program: First           ");
    EXPECT_EQ(items[1].text, "Paste ");
    EXPECT_EQ(editBuffer(), first);

    clearInstrumentLog();
    choose(MainComp::kEdit, 1);
    EXPECT_TRUE(m_Window->m_ClipboardValid);
    setEditBuffer(programNamed("Second", 5));
    // Copying sends nothing; a paste into the edit buffer reaches the instrument too, so it plays
    // what the screen shows. Whatever the copy sent has reached the instrument by now.
    settle();
    EXPECT_TRUE(sim().getReceivedSysex().isEmpty());
    items = choose(MainComp::kEdit, 2);
    EXPECT_EQ(items[1].text, "Paste First           ");
    EXPECT_EQ(editBuffer(), first);
    EXPECT_TRUE(instrumentGot([&] { return sim().getEditBuffer() == first; }));

    const int sections[] = { 1, 2, 3, 4, 5, 6, 7, 10, 11 };
    for (int k = 0; k < 9; ++k)
    {
        choose(MainComp::kEdit, 101 + k);
        EXPECT_EQ(panel().CurrentSection(), sections[k]) << items[2 + static_cast<size_t>(k)].text;
    }
    EXPECT_EQ(items[9].text, "MODS                        [8] ");
    choose(MainComp::kEdit, 0);
    EXPECT_EQ(panel().CurrentSection(), 11);
}

// A test begins with the window and the instrument settled, however slowly the cables carry what
// the window sent as it opened: its poll has arrived and the answer shows, so a Copy after it is
// seen to send nothing.
TEST_F(MainWindowOnSlowCable, OpensSettled)
{
    const auto sysex = sim().getReceivedSysex();
    ASSERT_EQ(sysex.size(), 1);
    EXPECT_EQ(sysex[0].getRawData()[3], Numbering::kGlobalRequest);
    EXPECT_EQ(m_Window->m_Keyboard->m_StatusText, "DSI:  PROPHET 12 MDL ON-LINE");

    sim().clearLog();
    choose(MainComp::kEdit, 1);
    settle();
    EXPECT_TRUE(m_Window->m_ClipboardValid);
    EXPECT_TRUE(sim().getReceivedSysex().isEmpty());
}

TEST_F(MainWindowWithInstrument, SendMenuItemsAndRecv)
{
    const auto shown = programNamed("On Screen", 6);
    setEditBuffer(shown);
    state().m_PresetBank->m_Data = programNamed("Preset Zero", 8);
    state().m_HostProgram = -1;

    auto items = choose(MainComp::kSend, 1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "Current Preset: On Screen       ");
    EXPECT_EQ(items[1].text, "FX Bank Preset: Preset Zero");
    EXPECT_EQ(state().m_HostProgram, 0);
    // The instrument plays what the screen shows.
    EXPECT_TRUE(instrumentGot([&] { return sim().getEditBuffer() == shown; }));
    const auto sysex = sim().getReceivedSysex();
    ASSERT_FALSE(sysex.isEmpty());
    EXPECT_EQ(sysex.getLast().getRawDataSize(), PF::kEditDumpSize);

    choose(MainComp::kSend, 2);
    EXPECT_TRUE(panel().m_Lcd->m_NameText.startsWith("Preset Zero"));
    choose(MainComp::kSend, 0);
    EXPECT_TRUE(panel().m_Lcd->m_NameText.startsWith("Preset Zero"));

    // RECV: the instrument's edit buffer comes back and shows.
    const auto onInstrument = programNamed("Instrument Own", 2);
    sim().setEditBuffer(onInstrument);
    m_Window->HmsBut_Change(bar().m_CommandButtons[5]);
    EXPECT_TRUE(instrumentGot([&] { return editBuffer() == onInstrument; }));
    applyPosted();
    EXPECT_TRUE(panel().m_Lcd->m_NameText.startsWith("Instrument Own"));
}

TEST_F(MainWindowWithInstrument, ChannelMenuItems)
{
    for (int n = 1; n <= 16; ++n)
    {
        const auto shown = chooseFrom(bar().m_ChannelLabel.get(), n);
        ASSERT_EQ(shown.size(), 16u);
        EXPECT_EQ(shown[static_cast<size_t>(n - 1)].text, "Channel " + juce::String(n));
        EXPECT_EQ(state().m_Channel, n);
        EXPECT_EQ(static_cast<int>(state().GetSettings()[6]), n);
        EXPECT_EQ(bar().m_ChannelLabel->m_Text, "Chan: " + juce::String(n));
    }
    chooseFrom(bar().m_ChannelLabel.get(), 0);
    EXPECT_EQ(state().m_Channel, 16);
}

TEST_F(MainWindowWithInstrument, ProgramMenuItems)
{
    state().PROGRAM_MESSAGE(Numbering::programNumber(1, 4), false, false);
    applyPosted();
    auto* lcd = panel().m_Lcd.get();
    lcd->m_ChangeCode = 1;

    auto items = chooseFrom(lcd, 1000 + 7);
    ASSERT_EQ(items.size(), 4u + 99u);
    EXPECT_TRUE(items[1].ticked);
    EXPECT_EQ(items[0].text, state().m_Banks[0]->m_Name);
    EXPECT_EQ(items[4].text, state().m_Banks[1]->get_ProgramName(0));
    EXPECT_EQ(state().m_Bank, 1);
    EXPECT_EQ(state().m_Program, 7);

    chooseFrom(lcd, 100000 + 3);
    EXPECT_EQ(state().m_Bank, 3);
    EXPECT_EQ(state().m_Program, 7);
    EXPECT_EQ(editBuffer(), [&] {
        juce::Array<juce::uint8> r;
        const auto block = state().m_Banks[3]->GetDataM(7);
        r.addArray(static_cast<const juce::uint8*>(block.getData()), static_cast<int>(block.getSize()));
        return r;
    }());
    // The instrument is told: bank select and program change.
    EXPECT_TRUE(instrumentGot([&] { return sim().getCurrentBank() == 3 && sim().getCurrentProgram() == 7; }));

    chooseFrom(lcd, 0);
    EXPECT_EQ(state().m_Bank, 3);

    // Every item once: each bank keeps the program, each program is taken in the current bank.
    for (int b = 0; b < 4; ++b)
    {
        m_Pick = 100000 + b;
        m_Window->changeListenerCallback(lcd);
        EXPECT_EQ(state().m_Bank, b);
        EXPECT_EQ(state().m_Program, 7);
        for (int p = 0; p < 99; ++p)
        {
            m_Pick = 1000 + p;
            m_Window->changeListenerCallback(lcd);
            ASSERT_EQ(state().m_Bank, b);
            ASSERT_EQ(state().m_Program, p);
        }
        state().m_Program = 7;
    }
    applyPosted();

    lcd->m_ChangeCode = 2;   // the name line opens nothing here
    EXPECT_TRUE(chooseFrom(lcd, 1000).empty());
}

// No current bank or program never indexes one: no programs are listed, a bank alone selects
// nothing.
TEST_F(MainWindowWithInstrument, ProgramMenuWithoutACurrentProgram)
{
    auto* lcd = panel().m_Lcd.get();
    lcd->m_ChangeCode = 1;
    struct Case
    {
        int bank, program, pick;
    };
    const Case cases[] = { { -1, -1, 100001 }, { 9, 5, 1005 }, { 2, -1, 100001 }, { 2, 120, 100000 }, { -1, 3, 1003 } };
    for (const auto& c : cases)
    {
        state().m_Bank = c.bank;
        state().m_Program = c.program;
        const auto before = editBuffer();
        const auto items = chooseFrom(lcd, c.pick);
        SCOPED_TRACE(juce::String(c.bank) + " " + juce::String(c.program));
        const bool bankValid = c.bank >= 0 && c.bank < 8;
        EXPECT_EQ(items.size(), bankValid ? 4u + 99u : 4u);
        for (const auto& item : items)
            EXPECT_FALSE(item.ticked && ! bankValid);
        EXPECT_EQ(state().m_Bank, c.bank);
        EXPECT_EQ(state().m_Program, c.program);
        EXPECT_EQ(editBuffer(), before);
    }
}

// Kind 87: every category once; the edit buffer takes it and the instrument gets the whole edit
// buffer (the category has no NRPN), never a stray NRPN.
TEST_F(MainWindowWithInstrument, CategoryMenuItems)
{
    auto* lcd = panel().m_Lcd.get();
    lcd->m_ChangeCode = 3;
    for (int item = 1; item <= 26; ++item)
    {
        clearInstrumentLog();
        const auto items = chooseFrom(lcd, item);
        ASSERT_EQ(items.size(), 26u);
        EXPECT_EQ(items[static_cast<size_t>(item - 1)].text, ParDes::CategoryName(item - 1));
        EXPECT_EQ(editBuffer()[PF::kCategory], item - 1);
        EXPECT_EQ(lcd->m_CategoryText, ParDes::CategoryName(item - 1));
        EXPECT_TRUE(instrumentGot([&] { return sim().getEditBuffer()[PF::kCategory] == item - 1; }));
        for (const auto& entry : sim().getLog())
            EXPECT_FALSE(entry.message.isController()) << "no NRPN for the category";
    }
    chooseFrom(lcd, 0);
    EXPECT_EQ(editBuffer()[PF::kCategory], 25);

    // Kind 88 writes a stored program's category; a slot outside the banks is left alone.
    m_Pick = 5;
    m_Window->CategoryPopup(88, 2, 10);
    EXPECT_EQ(state().m_Banks[2]->m_Data[10 * 1024 + PF::kCategory], 4);
    const auto banks = state().m_Banks[7]->m_Data;
    m_Window->CategoryPopup(88, 8, 10);
    m_Window->CategoryPopup(88, 7, 99);
    m_Window->CategoryPopup(88, -1, -1);
    EXPECT_EQ(state().m_Banks[7]->m_Data, banks);
}

TEST_F(MainWindowWithInstrument, ZoomBoxDragPressAndRelease)
{
    auto& zoom = *panel().m_ZoomBox;
    struct Case
    {
        int monitorHeight, requested;
        int panelHeight, percent;
    };
    const Case cases[] = { { 1080, 1200, 838, 120 }, { 1080, 150, 200, 20 }, { 1400, 2000, 1030, 150 }, { 900, 500, 500, 67 } };
    for (const auto& c : cases)
    {
        state().m_MonitorArea[3] = c.monitorHeight;
        zoom.m_ChangeCode = CorButton::dragged;
        zoom.m_RequestedHeight = c.requested;
        m_Window->changeListenerCallback(&zoom);
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(panel().getHeight(), c.panelHeight);
        EXPECT_EQ(zoom.m_Percent, c.percent);
        EXPECT_FLOAT_EQ(state().m_Geometry.editorScale, (c.panelHeight - 70) / 640.0f);
        EXPECT_EQ(m_Window->getHeight(), c.panelHeight + m_Window->m_Keyboard->getBounds().getHeight());
        EXPECT_EQ(m_Window->m_Keyboard->getBounds().getY(), c.panelHeight);
    }

    state().m_MonitorArea = {};
    zoom.m_ChangeCode = CorButton::released;
    m_Window->changeListenerCallback(&zoom);
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        EXPECT_EQ(state().m_MonitorArea[3], display->userArea.getHeight());
    }

    panel().ArrangeMe(7);
    zoom.m_ChangeCode = CorButton::pressed;
    m_Window->changeListenerCallback(&zoom);
    EXPECT_EQ(panel().m_ScrollBar->m_Pos, 0);
    EXPECT_EQ(panel().CurrentSection(), 1);
}

// Commands without a page yet, buttons and the senders the window only hears: nothing breaks.
TEST_F(MainWindowWithInstrument, ButtonsReachTheirCommands)
{
    // A section button scrolls the panel (the panel hears it) and keeps the window on the editor.
    auto* lfo = bar().m_SectionButtons[7];
    panel().HmsBut_Change(lfo);
    m_Window->HmsBut_Change(lfo);
    EXPECT_EQ(panel().CurrentSection(), 7);

    // The command buttons run their commands: EDIT opens its menu at its button.
    m_Pick = 105;
    m_Window->HmsBut_Change(bar().m_CommandButtons[2]);
    EXPECT_EQ(panel().CurrentSection(), 5);

    for (const int command : { MainComp::kBanks, MainComp::kWrite, MainComp::kAbout, MainComp::kTransmit })
        m_Window->Action_Button(command);
    EXPECT_TRUE(m_Window->m_BanksShown);
    EXPECT_TRUE(m_Window->m_WriteShown);
    // While the write page is up, BANKS and MIDI do nothing; a section button closes both pages.
    m_Window->Action_Button(MainComp::kBanks);
    m_Window->Action_Button(MainComp::kMidi);
    EXPECT_TRUE(m_Window->m_BanksShown);
    EXPECT_FALSE(m_Window->m_MidiShown);
    m_Window->HmsBut_Change(lfo);
    EXPECT_FALSE(m_Window->m_BanksShown);
    EXPECT_FALSE(m_Window->m_WriteShown);
    EXPECT_EQ(m_Window->m_WritePage, nullptr);

    m_Window->changeListenerCallback(panel().m_MenuButton.get());
    m_Window->changeListenerCallback(&bar());
    m_Window->WIN_Action(bar().m_CaptionIcons.get(), 122);
    m_Window->Action_Button(MainComp::kMidi);
    EXPECT_TRUE(m_Window->m_MidiShown);
    m_Window->Action_Button(MainComp::kMidi);
    EXPECT_FALSE(m_Window->m_MidiShown);
}

// An edit on screen comes back through the processor's update code and shows on its control.
TEST_F(MainWindowWithInstrument, AnEditOnScreenShowsWhenItsCodeReturns)
{
    const int id = someShownId();
    auto* control = controlOf(id);
    const int value = control->m_Value == 12 ? 13 : 12;
    m_Processor->EditParameter(id, value);
    EXPECT_NE(control->m_Value, value);   // not before the code returns
    applyPosted();
    EXPECT_EQ(control->m_Value, value);
    EXPECT_EQ(editBuffer()[id], value);
}

TEST_F(MainWindowWithInstrument, AnEditOnTheInstrumentShowsOnScreen)
{
    const int id = someShownId();
    const int nrpn = state().m_IdToNrpn[id];
    ASSERT_GE(nrpn, 0);
    auto* control = controlOf(id);
    const int value = control->m_Value == 14 ? 15 : 14;
    sim().sendNrpn(1, nrpn, value);
    EXPECT_TRUE(instrumentGot([&] { return control->m_Value == value; }));
}
