// The MIDI port file ("zad12plports.dat") as a starting instance reads it, with the instrument's
// port listed: the saved names reopen ports. The names read are written back unchanged and read
// back the same.

#include "device/FileMan.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "support/FuzzHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzHarness::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = FileMan::MidiPortsFile();
    FuzzHarness::writeInput(file, data, size);
    {
        MidiCntrState state;
        FuzzHarness::requireShapes(state);
        FuzzHarness::require(state.m_PortNames.size() == 4, "four port entries");
        const auto names = state.m_PortNames;
        FuzzHarness::require(state.SavePortStrings(), "the port file is written");
        FuzzHarness::require(state.ReadWritePorts(0), "the port file is read");
        FuzzHarness::require(state.m_PortNames == names, "the port names read back unchanged");
        // A reopened port is the one the file names.
        if (state.m_Ports->m_OutOpen.load())
            FuzzHarness::require(names[1] == "Prophet 12 Module", "only the named output opens");
    }
    FuzzHarness::backend().clearRecords();
    return 0;
}
