#pragma once

// The main window with its editor panel, opened on a processor against the simulated instrument,
// with the menu seam recording every menu shown and answering with m_Pick. Header only: the
// main window's test files share it.

#include "support/ProcessorWithSimulator.h"
#include "support/SettleWithInstrument.h"
#include "support/Wait.h"
#include "device/FileManFunctions.h"
#include "device/UpdateCode.h"
#include "device/programs/DSIProgBank.h"
#include "device/programs/ProgramFormat.h"
#include "editor/AppBar.h"
#include "editor/EditorPanel.h"
#include "editor/GroupClass.h"
#include "mainwindow/MainComp.h"
#include "params/ParDes.h"
#include "widgets/AppSetBarBut.h"
#include "widgets/CorButton.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsCont.h"
#include "widgets/HmsLabel.h"
#include "widgets/HorScrollClass.h"
#include "widgets/LCD_Comp.h"
#include "widgets/MenuRunner.h"
#include "widgets/ProgBar.h"
#include "widgets/WinMovCan.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace PF = ProgramFormat;

struct Item
{
    int id;
    juce::String text;
    bool ticked;
};

// Every item of a menu and its submenus, in order.
inline std::vector<Item> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Section headers (a question's or a notice's text) come with id 0.
        if (item.itemID != 0 || item.isSectionHeader)
            items.push_back({ item.itemID, item.text, item.isTicked });
    }
    return items;
}

// A record with a name and values that show on screen.
inline juce::Array<juce::uint8> programNamed(const juce::String& name, juce::uint8 fill)
{
    juce::Array<juce::uint8> record;
    record.insertMultiple(0, fill, PF::kRecordSize);
    for (int i = 0; i < PF::kNameLength; ++i)
        record.set(PF::kNameOffset + i, static_cast<juce::uint8>(i < name.length() ? name[i] : ' '));
    record.set(PF::kCategory, 3);
    record.set(PF::kLayerMode, 0);
    return record;
}

class MainWindowWithInstrument : public ProcessorWithSimulator
{
protected:
    // cableBytesPerSecond: the simulated instrument's cables, both ways (0: as fast as it goes).
    explicit MainWindowWithInstrument(double cableBytesPerSecond = 0.0) : ProcessorWithSimulator(48000.0, 512, false)
    {
        if (cableBytesPerSecond > 0.0)
        {
            SimulatedProphet12::Options options;
            options.bytesPerSecond = cableBytesPerSecond;
            sim().setOptions(options);
        }
        m_Processor = makeProcessor();
        m_Window = std::make_unique<MainComp>(m_Processor.get());
        m_Window->Constuct();
        // The opening's poll and its answer are through before a test begins: still on their way,
        // they would land in what the test then looks at.
        settle();
        applyPosted();
        MenuRunner::setRunner([this](juce::PopupMenu& menu) {
            m_Shown.push_back(itemsOf(menu));
            return m_Pick;
        });
    }

    ~MainWindowWithInstrument() override
    {
        MenuRunner::setRunner({});
        FileMan::setDialogRunner({});
        m_Window.reset();
        m_Processor.reset();
    }

    MidiCntrState& state() { return m_Processor->m_State; }
    EditorPanel& panel() { return *m_Window->m_Editor; }
    AppBar& bar() { return *panel().m_AppBar; }

    // Runs the message loop for ms, whatever it does meanwhile: only to pace a run. A check waits
    // with applyPosted, settleAll or for what it checks.
    static void pump(int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    // Codes posted for the window that it has not taken yet.
    bool codesWaiting()
    {
        const juce::ScopedLock sl(state().m_UpdateCodesLock);
        return ! state().m_UpdateCodes.isEmpty() || state().m_AudioCodes.getNumReady() > 0;
    }

    // What was posted so far has run and the window has applied every code posted so far. A
    // message run in one round may post again (a change message whose handler posts codes): the
    // rounds go on while codes wait.
    void applyPosted()
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + 20000.0;
        do
        {
            if (! Wait::posted())
            {
                ADD_FAILURE() << "the message loop did not run what was posted";
                return;
            }
        } while (codesWaiting() && juce::Time::getMillisecondCounterHiRes() < end);
        EXPECT_FALSE(codesWaiting()) << "the window never took the codes posted for it";
    }

    void settle()
    {
        const bool reaches = state().IsPortOpen(false)
                             && state().OpenPortIndex(false)
                                    == MidiCntrState::findSavedPort(state().PortDevices(false), SimulatedProphet12::kPortName);
        SettleWithInstrument(state(), sim(), reaches);
    }

    // Nothing left in flight: what was sent has reached the instrument, its answers are applied,
    // and so is all they and the test posted (a page deleted later included).
    void settleAll()
    {
        applyPosted();
        settle();
        applyPosted();
    }

    // What the instrument gets from here on: settled first, so nothing sent before lands in it.
    void clearInstrumentLog()
    {
        settle();
        sim().clearLog();
    }

    // Runs a command with the menu answering pick; returns the items the menu showed.
    std::vector<Item> choose(int command, int pick)
    {
        m_Pick = pick;
        m_Shown.clear();
        m_Window->Action_Button(command);
        applyPosted();
        return m_Shown.empty() ? std::vector<Item>() : m_Shown.back();
    }

    // The same for a change message of one of the panel's senders.
    std::vector<Item> chooseFrom(juce::ChangeBroadcaster* sender, int pick)
    {
        m_Pick = pick;
        m_Shown.clear();
        m_Window->changeListenerCallback(sender);
        applyPosted();
        return m_Shown.empty() ? std::vector<Item>() : m_Shown.back();
    }

    juce::Array<juce::uint8> editBuffer() { return state().m_PresetBank->m_Patch; }

    void setEditBuffer(const juce::Array<juce::uint8>& record)
    {
        state().SEND_PROGRAM(false, 0, 0, record);
        applyPosted();
    }

    // The control that shows parameter id (0-1023), or null.
    HmsCont* controlOf(int id)
    {
        const int n = id % 512;
        const int group = state().m_ParGroup[n];
        auto* g = panel().Group(id < 512 ? 0 : 1, group);
        return g != nullptr ? g->FindControl(n) : nullptr;
    }

    // The first id of layer A from which a control shows values up to at least 20.
    int someShownId()
    {
        for (int id = 0; id < 430; ++id)
            if (auto* c = controlOf(id); c != nullptr && c->m_Min == 0 && c->m_Max >= 20 && c->m_Max < 256)
                return id;
        return -1;
    }

    bool instrumentGot(const std::function<bool()>& done) { return Wait::until(done, 20000, true); }

    std::unique_ptr<TervixAudioProcessor> m_Processor;
    std::unique_ptr<MainComp> m_Window;
    int m_Pick = 0;
    std::vector<std::vector<Item>> m_Shown;
};

// The same on cables slow enough that what the window sends as it opens is still on its way when
// the window is built.
class MainWindowOnSlowCable : public MainWindowWithInstrument
{
protected:
    MainWindowOnSlowCable() : MainWindowWithInstrument(100.0) {}
};
