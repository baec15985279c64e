// Single-program files (".p12p", ".syx") loaded through the file dialog into the edit buffer, as
// FILE "Load Single Program" does. A file without a program frame is rejected and changes nothing;
// an accepted one becomes the whole edit buffer.

#include "device/FileMan.h"
#include "device/MidiCntrState.h"
#include "device/programs/DSIProgram.h"
#include "support/FuzzHarness.h"

namespace
{
MidiCntrState* state = nullptr;
FileMan* files = nullptr;
const juce::File* input = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzHarness::start();
    state = new MidiCntrState();
    files = new FileMan();
    input = &FuzzHarness::dialogChoice("fuzz-input.p12p");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHarness::writeInput(*input, data, size);
    const auto before = FuzzHarness::programDigests(*state);
    const bool accepted = files->Load_Program_Single() && files->m_Program != nullptr;
    if (accepted)
        state->SEND_PROGRAM(false, 0, 0, files->m_Program->m_Data);
    state->TakeUpdateCodes();

    FuzzHarness::requireShapes(*state);
    if (! accepted)
        FuzzHarness::require(FuzzHarness::programDigests(*state) == before, "a rejected file changes nothing");
    else
        FuzzHarness::require(files->m_Program->m_Data == state->m_PresetBank->m_Patch,
                             "an accepted file becomes the whole edit buffer");
    return 0;
}
