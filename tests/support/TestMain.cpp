#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>
#include <memory>

#include "TempHome.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // A sandboxed HOME for the whole process, before JUCE resolves any folder.
    char pattern[] = "/tmp/tervix-test-home-XXXXXX";
    const char* home = mkdtemp(pattern);
    if (home == nullptr)
        return 1;
    setenv("HOME", home, 1);

    // JUCE loads libX11 itself and unloads it at shutdown; what the library keeps for the whole
    // process (the texts of the X errors it reported) would then read as leaks to the sanitizer.
    dlopen("libX11.so.6", RTLD_NOW | RTLD_NODELETE);

    // Without an application instance JUCE would not install its X error handler nor call
    // XInitThreads, and a harmless X error would end the process.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        // Xlib keeps one error handler for the process. A hosted bundle's JUCE sets its own as it
        // starts and puts back the one it found as it shuts down: set first, this process's is the
        // one put back, never Xlib's default, which ends the process at the next X error.
        juce::Desktop::getInstance().getDisplays();
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }
    juce::File(home).deleteRecursively();
    return result;
}
