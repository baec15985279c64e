// What a program that hosts the bundle may look at and do from outside, for the tests that drive
// the plug-in through a real host: the simulated instrument's panel and memory, and the windows
// the plug-in shows, with their controls. The bundle's classes stay hidden; these C functions are
// exported. Each one does nothing (and answers 0) unless the simulated instrument was asked for
// (TERVIX_SIMULATED_INSTRUMENT=1), so a musician's plug-in carries them inert.

#include "device/MidiCntrState.h"
#include "device/SystemMidiBackend.h"
#include "device/simulated/SharedSimulatedInstrument.h"
#include "device/simulated/SimulatedProphet12.h"
#include "library/HmBut.h"
#include "library/HmsFile.h"
#include "library/LibBut.h"
#include "library/Plugin_File.h"
#include "mainwindow/GlbCont.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MainComp.h"
#include "plugin/PluginProcessor.h"
#include "widgets/Check_But.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsCont.h"
#include "widgets/HmsGrid.h"
#include "widgets/HmsLabel.h"
#include "widgets/KeyBrd.h"
#include "widgets/KeyOverlay.h"
#include "widgets/KeyPlayClass.h"
#include "widgets/PianoKey.h"
#include "widgets/WheelCnt.h"
#include "widgets/LCD_Comp.h"
#include "widgets/ScaledImageCache.h"
#include "widgets/SwitchLED.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <utility>

#define TERVIX_EXPORTED extern "C" __attribute__((visibility("default")))

namespace
{
// The process's simulated instrument, kept running while this is held: here, or in another bundle
// whose probe of the same name then answers.
class HeldSimulator
{
public:
    SimulatedProphet12* get() const { return m_Held != nullptr ? m_Held->getSimulator() : nullptr; }

    template <typename Function>
    Function* forwarded(const char* name) const
    {
        return m_Held != nullptr ? reinterpret_cast<Function*>(m_Held->symbolOfRunningBundle(name)) : nullptr;
    }

private:
    std::unique_ptr<SharedSimulatedInstrument> m_Held =
        SystemMidiBackend::simulationRequested() ? SharedSimulatedInstrument::holdRunning() : nullptr;
};

juce::String classNameOf(const juce::Component& c)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    juce::String text(status == 0 && name != nullptr ? name : typeid(c).name());
    std::free(name);
    return text;
}

juce::String field(const juce::String& text)
{
    return text.replaceCharacters("\t\r\n", "   ");
}

// One line a component: window, depth, class, x, y, width, height (in the window's component),
// id, value, kind, name, text.
void describe(const juce::Component& c, const juce::Component& window, juce::pointer_sized_int handle, int depth,
              juce::String& out)
{
    if (! c.isVisible())
        return;
    int id = -1, value = -1, kind = -1;
    juce::String name = c.getName(), text;
    if (auto* control = dynamic_cast<const HmsCont*>(&c))
    {
        id = control->ParameterId();
        value = control->m_Value;
        kind = control->m_Kind;
        name = control->m_Name;
        text = control->m_ValueText;
    }
    else if (auto* button = dynamic_cast<const HmsBut*>(&c))
    {
        id = button->m_Id;
        value = button->m_Pressed ? 1 : 0;
        kind = button->m_Style;
        name = button->m_Caption;
    }
    else if (auto* libButton = dynamic_cast<const LibBut*>(&c))
    {
        id = libButton->m_Id;
        name = libButton->getCaption();
    }
    else if (auto* presets = dynamic_cast<const Plugin_File*>(&c))
    {
        // The preset list: its first visible row and its selected row.
        id = presets->m_TopRow;
        value = presets->m_SelectedRow;
    }
    else if (auto* library = dynamic_cast<const HmsFile*>(&c))
    {
        // The library list: its record count, rows, category view, and the rows shown (categories
        // and names).
        id = library->LIB.size();
        value = library->rowCount();
        kind = library->m_ViewCategory;
        juce::StringArray categories, names;
        const int end = juce::jmin(library->rowCount(), library->m_TopRow + library->visibleRows());
        for (int r = library->m_TopRow; r < end; ++r)
        {
            const int record = library->m_Rows[r];
            categories.add(juce::String(library->LIB.categoryOf(record)));
            names.add(library->LIB.NAME(record).trimEnd());
        }
        name = categories.joinIntoString(",");
        text = names.joinIntoString("|");
    }
    else if (auto* category = dynamic_cast<const HmBut*>(&c))
    {
        id = category->m_Index;
        name = category->m_Caption;
    }
    else if (auto* label = dynamic_cast<const HmsLabel*>(&c))
    {
        text = label->m_Text;
    }
    else if (auto* lcd = dynamic_cast<const LCD_Comp*>(&c))
    {
        value = lcd->m_Bank * 99 + lcd->m_Program;
        name = lcd->m_NameText;
        text = lcd->m_ProgText + " | " + lcd->m_CategoryText;
    }
    else if (auto* grid = dynamic_cast<const HmsGrid*>(&c))
    {
        // The first row shown, the number of rows, and the names of the rows shown.
        id = grid->m_FirstRow;
        value = grid->m_RowCount;
        name = grid->FormatBANK(grid->m_FirstRow);
        juce::StringArray names;
        for (int r = grid->m_FirstRow; r < juce::jmin(grid->m_RowCount, grid->m_FirstRow + grid->VisibleRows()); ++r)
            if (auto* state = grid->m_State; state != nullptr && grid->m_RowBanks[r] < state->m_Banks.size())
                names.add(state->m_Banks[grid->m_RowBanks[r]]->get_ProgramName(grid->m_RowPrograms[r]));
        text = names.joinIntoString("|");
    }
    else if (auto* led = dynamic_cast<const SwitchLED*>(&c))
    {
        value = led->m_State ? 1 : 0;
        name = led->m_Text;
    }
    else if (auto* midi = dynamic_cast<const MIDI_Setup*>(&c))
    {
        // The port boxes: value bit 0 the input LED, bit 1 the output LED; text the two entries.
        value = (midi->m_InOpen ? 1 : 0) | (midi->m_OutOpen ? 2 : 0);
        text = midi->m_InList[midi->m_InPos] + " | " + midi->m_OutList[midi->m_OutPos];
    }
    else if (auto* row = dynamic_cast<const GlbCont*>(&c))
    {
        id = row->m_Number;
        value = row->Value();
        kind = row->m_Kind;
        name = GlbCont::Caption(row->m_Number);
        text = GlbCont::Main_ValDes(row->m_Number, row->Value());
    }
    else if (auto* box = dynamic_cast<const Check_But*>(&c))
    {
        value = box->m_State ? 1 : 0;
        name = box->m_Label;
    }
    else if (auto* key = dynamic_cast<const PianoKey*>(&c))
    {
        id = key->m_Index;
        value = key->m_Down || key->m_Played ? 1 : 0;
        kind = key->m_Type;
    }
    else if (auto* overlay = dynamic_cast<const KeyOverlay*>(&c))
    {
        // Whether the plug-in's JUCE holds a mouse button down, and over which component.
        id = overlay->m_DragKey;
        value = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() ? 1 : 0;
        auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
        text = under != nullptr ? classNameOf(*under) : juce::String("none");
    }
    else if (auto* wheel = dynamic_cast<const WheelCnt*>(&c))
    {
        value = static_cast<int>(wheel->m_Value);
        kind = wheel->m_IsPitch ? 1 : 0;
    }
    else if (auto* drawer = dynamic_cast<const KeyBrd*>(&c))
    {
        text = drawer->m_StatusText;
    }
    else if (auto* player = dynamic_cast<const KeyPlayClass*>(&c))
    {
        value = player->hasKeyboardFocus(false) ? 1 : 0;
        text = player->m_Status;
    }
    else if (auto* juceLabel = dynamic_cast<const juce::Label*>(&c))
    {
        text = juceLabel->getText();
    }
    else if (auto* juceButton = dynamic_cast<const juce::Button*>(&c))
    {
        value = juceButton->getToggleState() ? 1 : 0;
        text = juceButton->getButtonText();
    }
    else if (auto* handler = const_cast<juce::Component&>(c).getAccessibilityHandler())
    {
        // Menu items tell their text only this way.
        text = handler->getTitle();
    }

    const auto bounds = window.getLocalArea(&c, c.getLocalBounds());
    out << juce::String::toHexString(handle) << "\t" << depth << "\t" << classNameOf(c) << "\t" << bounds.getX() << "\t"
        << bounds.getY() << "\t" << bounds.getWidth() << "\t" << bounds.getHeight() << "\t" << id << "\t" << value
        << "\t" << kind << "\t" << field(name) << "\t" << field(text) << "\n";
    for (auto* child : c.getChildren())
        describe(*child, window, handle, depth + 1, out);
}
} // namespace

// An edit or a program change made on the instrument's front panel, channel 1-16.
TERVIX_EXPORTED int tervixSimulatorSendNrpn(int channel, int number, int value)
{
    const HeldSimulator held;
    if (auto* forwarded = held.forwarded<int(int, int, int)>("tervixSimulatorSendNrpn"))
        return forwarded(channel, number, value);
    auto* simulator = held.get();
    if (simulator == nullptr)
        return 0;
    simulator->sendNrpn(channel, number, value);
    return 1;
}

TERVIX_EXPORTED int tervixSimulatorSendProgramChange(int channel, int bank, int program)
{
    const HeldSimulator held;
    if (auto* forwarded = held.forwarded<int(int, int, int)>("tervixSimulatorSendProgramChange"))
        return forwarded(channel, bank, program);
    auto* simulator = held.get();
    if (simulator == nullptr)
        return 0;
    simulator->sendProgramChange(channel, bank, program);
    return 1;
}

// A note played on the instrument's keys (velocity 0: released) or a move of its pitch wheel
// (bend 0-16383), channel 1-16.
TERVIX_EXPORTED int tervixSimulatorPlay(int channel, int note, int velocity, int bend)
{
    const HeldSimulator held;
    if (auto* forwarded = held.forwarded<int(int, int, int, int)>("tervixSimulatorPlay"))
        return forwarded(channel, note, velocity, bend);
    auto* simulator = held.get();
    if (simulator == nullptr)
        return 0;
    if (note >= 0)
        simulator->sendNote(channel, note, velocity);
    if (bend >= 0)
    {
        const auto message = juce::MidiMessage::pitchWheel(juce::jlimit(1, 16, channel), juce::jlimit(0, 16383, bend));
        simulator->sendRaw(message.getRawData(), message.getRawDataSize());
    }
    return 1;
}

// The instrument stops answering requests (silent 1) or answers again (0).
TERVIX_EXPORTED int tervixSimulatorSilence(int silent)
{
    const HeldSimulator held;
    if (auto* forwarded = held.forwarded<int(int)>("tervixSimulatorSilence"))
        return forwarded(silent);
    auto* simulator = held.get();
    if (simulator == nullptr)
        return 0;
    auto options = simulator->getOptions();
    options.answerNever = silent != 0;
    simulator->setOptions(options);
    return 1;
}

// Copies at most size bytes of the instrument's edit buffer into out; its length.
TERVIX_EXPORTED int tervixSimulatorEditBuffer(unsigned char* out, int size)
{
    const HeldSimulator held;
    if (auto* forwarded = held.forwarded<int(unsigned char*, int)>("tervixSimulatorEditBuffer"))
        return forwarded(out, size);
    auto* simulator = held.get();
    if (simulator == nullptr || out == nullptr)
        return 0;
    const auto record = simulator->getEditBuffer();
    std::memcpy(out, record.getRawDataPointer(), (size_t) juce::jlimit(0, record.size(), size));
    return record.size();
}

// The channel messages the instrument received from the plug-in, oldest first, three bytes each
// (status, first and second data byte, 0 where a message has fewer): at most maxMessages into out;
// returns how many it holds.
TERVIX_EXPORTED int tervixSimulatorReceived(unsigned char* out, int maxMessages)
{
    const HeldSimulator held;
    if (auto* forwarded = held.forwarded<int(unsigned char*, int)>("tervixSimulatorReceived"))
        return forwarded(out, maxMessages);
    auto* simulator = held.get();
    if (simulator == nullptr)
        return 0;
    int count = 0;
    for (const auto& entry : simulator->getLog())
    {
        if (entry.isAnswer || entry.message.isSysEx())
            continue;
        if (out != nullptr && count < maxMessages)
        {
            const auto* raw = entry.message.getRawData();
            const int size = entry.message.getRawDataSize();
            for (int i = 0; i < 3; ++i)
                out[3 * count + i] = i < size ? raw[i] : 0;
        }
        ++count;
    }
    return count;
}

// Copies at most size bytes of the instrument's program (bank 0-7, program 0-98) into out, or
// stores size bytes from in there; the record's length (0 for no such slot).
TERVIX_EXPORTED int tervixSimulatorProgram(int bank, int program, unsigned char* out, int size)
{
    const HeldSimulator held;
    if (auto* forwarded = held.forwarded<int(int, int, unsigned char*, int)>("tervixSimulatorProgram"))
        return forwarded(bank, program, out, size);
    auto* simulator = held.get();
    if (simulator == nullptr || out == nullptr)
        return 0;
    const auto record = simulator->getProgram(bank, program);
    std::memcpy(out, record.getRawDataPointer(), (size_t) juce::jlimit(0, record.size(), size));
    return record.size();
}

TERVIX_EXPORTED int tervixSimulatorSetProgram(int bank, int program, const unsigned char* in, int size)
{
    const HeldSimulator held;
    if (auto* forwarded = held.forwarded<int(int, int, const unsigned char*, int)>("tervixSimulatorSetProgram"))
        return forwarded(bank, program, in, size);
    auto* simulator = held.get();
    if (simulator == nullptr || in == nullptr)
        return 0;
    simulator->setProgram(bank, program, juce::Array<juce::uint8>(in, size));
    return size;
}

// The speed of both directions of the instrument's cable in bytes per second (0: no limit).
TERVIX_EXPORTED int tervixSimulatorSetSpeed(double bytesPerSecond)
{
    const HeldSimulator held;
    if (auto* forwarded = held.forwarded<int(double)>("tervixSimulatorSetSpeed"))
        return forwarded(bytesPerSecond);
    auto* simulator = held.get();
    if (simulator == nullptr)
        return 0;
    auto options = simulator->getOptions();
    options.bytesPerSecond = bytesPerSecond;
    simulator->setOptions(options);
    return 1;
}

// How many images the windows' widgets have prepared and keep (resampled pieces, knob shadows);
// 0 once the last window has closed.
TERVIX_EXPORTED int tervixPreparedImages()
{
    if (! SystemMidiBackend::simulationRequested())
        return -1;
    return ScaledImageCache::size() + ScaledImageCache::discCount();
}

namespace
{
MainComp* findMainComp(juce::Component& c)
{
    if (auto* main = dynamic_cast<MainComp*>(&c))
        return main;
    for (auto* child : c.getChildren())
        if (auto* main = findMainComp(*child))
            return main;
    return nullptr;
}

// Stands in for the window while it is held back, so that the state keeps queuing its codes.
struct HeldWindow : MidiCntrStateListener
{
    void handle_Update(MidiCntrState*) override {}

    juce::Component::SafePointer<MainComp> main;
    MidiCntrState* state = nullptr;
};
HeldWindow heldWindow;
} // namespace

// The open window takes no update codes while held (hold 1): they wait in the device state's queue
// in the order posted, as when word from the instrument is slow to come back; let go (hold 0), the
// window takes them all. Message thread only, and let go before the plug-in is deleted; 0 when there
// is no window to hold or nothing held.
TERVIX_EXPORTED int tervixHoldWindowUpdates(int hold)
{
    if (! SystemMidiBackend::simulationRequested() || ! juce::MessageManager::existsAndIsCurrentThread())
        return 0;
    if (hold == 0)
    {
        if (heldWindow.state == nullptr)
            return 0;
        auto* state = std::exchange(heldWindow.state, nullptr);
        if (auto* main = heldWindow.main.getComponent())
            state->addUpdateListener(main);
        state->removeUpdateListener(&heldWindow);
        if (auto* main = heldWindow.main.getComponent())
            main->handle_Update(state);
        heldWindow.main = nullptr;
        return 1;
    }
    if (heldWindow.state != nullptr)
        return 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* main = desktop.getComponent(i) != nullptr ? findMainComp(*desktop.getComponent(i)) : nullptr;
        auto* editor = main != nullptr ? main->findParentComponentOfClass<juce::AudioProcessorEditor>() : nullptr;
        auto* processor = editor != nullptr ? dynamic_cast<TervixAudioProcessor*>(editor->getAudioProcessor()) : nullptr;
        if (processor == nullptr)
            continue;
        heldWindow.main = main;
        heldWindow.state = &processor->m_State;
        // The stand-in first: without any listener the state would drop the codes.
        heldWindow.state->addUpdateListener(&heldWindow);
        heldWindow.state->removeUpdateListener(main);
        return 1;
    }
    return 0;
}

TERVIX_EXPORTED void tervixSimulatorClearLog()
{
    const HeldSimulator held;
    if (auto* forwarded = held.forwarded<void()>("tervixSimulatorClearLog"))
        return forwarded();
    if (auto* simulator = held.get())
        simulator->clearLog();
}

namespace
{
juce::String describeDesktop()
{
    juce::String text;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i))
            if (auto* peer = window->getPeer())
                describe(*window, *window, (juce::pointer_sized_int) peer->getNativeHandle(), 0, text);
    return text;
}
} // namespace

// Every window the plug-in has on the desktop with its visible components, one tab-separated line
// each (see describe), written into out as far as size allows (no terminating zero); returns the
// length of the whole text, -1 when the message thread did not answer within five seconds. From
// another thread the tree is read by the message thread (a pop-up menu's own loop included) while
// the caller waits.
TERVIX_EXPORTED int tervixDescribeWindows(char* out, int size)
{
    if (! SystemMidiBackend::simulationRequested())
        return 0;
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return -1;
    juce::String text;
    if (manager->isThisTheMessageThread())
    {
        text = describeDesktop();
    }
    else
    {
        // Shared with the message, which may run after the wait has given up.
        struct Answer
        {
            juce::WaitableEvent done;
            juce::String text;
        };
        auto answer = std::make_shared<Answer>();
        if (! juce::MessageManager::callAsync([answer] {
                answer->text = describeDesktop();
                answer->done.signal();
            })
            || ! answer->done.wait(5000))
            return -1;
        text = answer->text;
    }
    const auto* utf8 = text.toRawUTF8();
    const auto length = (int) std::strlen(utf8);
    if (out != nullptr && size > 0)
        std::memcpy(out, utf8, (size_t) juce::jmin(length, size));
    return length;
}
