/*
 * Builds a Plugin_Bank page on a processor connected as a host would, then replaces the menu and
 * file-dialog seams with scripted runners. Each menu shown is logged as "id=text" lines (a
 * separator as "-") and answered from m_Picks; each dialog request is logged and answered from
 * m_Files. Helpers read and write preset slots and the edit buffer straight in the bank's data.
 * Teardown removes the runners before the page goes, then undoes what connectAsHost set up.
 */
#pragma once

// The preset bank page on a processor of its own, with its pop-up menus and file dialogs scripted
// and a host that writes down what it is told about its programs.

#include <gtest/gtest.h>

#include "device/FileMan.h"
#include "device/programs/DSIProgBank.h"
#include "device/programs/ProgramFormat.h"
#include "library/Plugin_Bank.h"
#include "library/Plugin_File.h"
#include "support/DeviceFiles.h"
#include "support/ProgramChangeLog.h"
#include "support/ProgramListHost.h"
#include "support/ProcessorFixture.h"
#include "widgets/MenuRunner.h"

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

class PresetPageFixture : public ProcessorFixture
{
public:
    using Bytes = DeviceFiles::Bytes;
    static constexpr int kRecord = ProgramFormat::kRecordSize;
    static constexpr int kSlots = ProgramFormat::kSlots;

    PresetPageFixture()
    {
        // Host handler and listener are in place before the page exists, so what the page reports
        // from its construction on is recorded.
        connectAsHost();
        m_Page = std::make_unique<Plugin_Bank>(&processor());
        m_Page->setBounds(0, 0, 1000, 528);
        MenuRunner::setRunner([this](juce::PopupMenu& menu) {
            juce::StringArray items;
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                items.add(it.getItem().isSeparator ? juce::String("-")
                                                    : juce::String(it.getItem().itemID) + "=" + it.getItem().text);
            m_Menus.push_back(items);
            // With no pick queued the menu answers 0, which JUCE treats as dismissed.
            if (m_Picks.empty())
                return 0;
            const int pick = m_Picks.front();
            m_Picks.pop_front();
            return pick;
        });
        FileMan::setDialogRunner([this](const FileMan::DialogRequest& request, juce::File& chosen) {
            m_Dialogs.push_back(request);
            // An empty queue answers as a cancelled dialog; a queued default juce::File() is
            // consumed and also cancels.
            if (m_Files.empty())
                return false;
            chosen = m_Files.front();
            m_Files.pop_front();
            return chosen != juce::File();
        });
    }

    ~PresetPageFixture() override
    {
        // Checked first, while the host and its log are still attached.
        EXPECT_EQ(m_Host.offThread, 0) << "the program list's notices come on the host's thread";
        // Runners go before the page so nothing shown later calls into this fixture's queues.
        MenuRunner::setRunner({});
        FileMan::setDialogRunner({});
        m_Page.reset();
        processor().removeListener(&m_ProgramLog);
        processor().setIComponentHandler(nullptr);
    }

    // Connected and activated, as a host does before it uses the plug-in.
    void connectAsHost()
    {
        processor().setIComponentHandler(m_Host.handler());
        processor().prepareToPlay(48000.0, 512);
        processor().addListener(&m_ProgramLog);
    }

    Bank_Program& presets() { return *state().m_PresetBank; }
    Plugin_File& list() { return *m_Page->m_List; }

    Bytes preset(int slot)
    {
        // Copies whatever size the block has, so a test sees exactly what the bank hands out.
        const auto block = presets().GetDataM(slot);
        const auto* p = static_cast<const juce::uint8*>(block.getData());
        return Bytes(p, p + block.getSize());
    }
    Bytes allPresets()
    {
        // Only the first kSlots records of the bank's data.
        return Bytes(presets().m_Data.begin(), presets().m_Data.begin() + kSlots * kRecord);
    }
    Bytes editBuffer() { return Bytes(presets().m_Patch.begin(), presets().m_Patch.end()); }

    // A record filled with fill, named name (padded with blanks), in category.
    static Bytes record(juce::uint8 fill, const juce::String& name, int category = 3)
    {
        Bytes r(kRecord, fill);
        for (int i = 0; i < ProgramFormat::kNameLength; ++i)
            r[static_cast<size_t>(ProgramFormat::kNameOffset + i)] =
                static_cast<juce::uint8>(i < name.length() ? name[i] : ' ');
        r[ProgramFormat::kCategory] = static_cast<juce::uint8>(category);
        return r;
    }

    void setPreset(int slot, const Bytes& r)
    {
        // No bounds check: slot must be within 0..kSlots-1 and r must hold at least kRecord bytes.
        std::memcpy(presets().m_Data.getRawDataPointer() + slot * kRecord, r.data(), kRecord);
    }
    void setEditBuffer(const Bytes& r)
    {
        // Writes kRecord bytes, so r must be a full record.
        for (int i = 0; i < kRecord; ++i)
            presets().m_Patch.set(i, r[static_cast<size_t>(i)]);
    }
    // Every preset distinct: filled with its slot number, named "P<slot>".
    void numberPresets()
    {
        // Slot 5 becomes bytes of 5 named "P5"; past 255 the fill byte wraps, but the name keeps
        // slots apart.
        for (int slot = 0; slot < kSlots; ++slot)
            setPreset(slot, record(static_cast<juce::uint8>(slot), "P" + juce::String(slot)));
    }

    // Presses a button of the page as a musician does (mouse-down on it).
    void press(Plugin_Bank::ButtonId id)
    {
        // Every button with that id is pressed; an id with no button does nothing.
        for (auto* button : m_Page->m_Buttons)
            if (button->m_Id == id)
                button->Press();
    }

    // Inside the fixture's temporary home folder, so files made by a test stay within it.
    juce::File file(const juce::String& name) const { return m_Home.folder().getChildFile(name); }

    ProgramListHost m_Host;
    ProgramChangeLog m_ProgramLog;
    std::unique_ptr<Plugin_Bank> m_Page;
    std::deque<int> m_Picks;
    std::vector<juce::StringArray> m_Menus;
    std::deque<juce::File> m_Files;
    std::vector<FileMan::DialogRequest> m_Dialogs;
};
