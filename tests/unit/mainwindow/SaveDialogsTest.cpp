#include <gtest/gtest.h>

#include "support/DeviceFiles.h"
#include "support/LibraryRecords.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"

#include "library/HmsFile.h"
#include "library/Plugin_Bank.h"
#include "mainwindow/BankComp.h"

#include <deque>

// Every save of the plug-in, from the menu item or button that starts it: an existing file is
// replaced only when the user agreed, whether the name was chosen with its extension (the dialog
// asks) or without it (the extension is added, then asked about).
TEST_F(MainWindowWithInstrument, EverySaveAsksBeforeItReplacesAFile)
{
    HmsFile library;
    auto record = LibraryRecords::block(LibraryRecords::record(5));
    library.LIB.ADD_ITEM(record);
    Plugin_Bank presets(m_Processor.get());
    m_Window->Action_Button(MainComp::kBanks);

    const struct
    {
        const char* what;
        const char* name;   // the file saved, its extension the kind's
        std::function<void()> save;
    } saves[] = {
        { "program", "Prog.p12p", [this] { m_Window->SaveProgramFile(); } },
        { "device bank", "Bank.p12b",
          [this] {
              m_Window->m_BankPage->m_ChangeCode = BankComp::kFileMenu;
              chooseFrom(m_Window->m_BankPage, 200);   // "Save Program Bank U1"
          } },
        { "library", "Lib.p12l", [&] { library.Save_As_Library_File(); } },
        { "preset", "Lead.fxp", [&] { presets.Save_Choice(Plugin_Bank::kSavePreset); } },
        { "preset bank", "All.fxb", [&] { presets.Save_Choice(Plugin_Bank::kSavePresetBank); } },
    };
    const auto folder = m_Home.folder().getChildFile("saved");
    for (const auto& save : saves)
        for (const bool typedExtension : { true, false })
            for (const bool replace : { false, true })
            {
                const auto file = folder.getChildFile(save.name);
                SCOPED_TRACE(juce::String(save.what) + (typedExtension ? ", chosen as " : ", chosen without extension as ")
                             + file.getFileName() + (replace ? ", replaced" : ", kept"));
                const DeviceFiles::Bytes old { 'o', 'l', 'd' };
                DeviceFiles::write(file, old);
                ScriptedDialogs dialogs;
                dialogs.choices = { typedExtension ? file : file.withFileExtension({}) };
                dialogs.answers = { replace };
                save.save();
                EXPECT_EQ(dialogs.asked, std::vector<juce::File> { file });
                ASSERT_FALSE(dialogs.requests.empty());
                EXPECT_TRUE(dialogs.requests.front().warnAboutOverwriting);
                EXPECT_EQ(DeviceFiles::read(file) == old, ! replace);
                EXPECT_TRUE(DeviceFiles::strayFiles(folder, { "Prog.p12p", "Bank.p12b", "Lib.p12l", "Lead.fxp", "All.fxb" })
                                .isEmpty());
            }
}
