#pragma once

// What the bundles loaded into one process share. Each bundle carries its own copy of this code
// (and of JUCE) with its symbols hidden, so a process-wide object is exported by every bundle under
// one name, and every bundle uses the one of the first loaded bundle that exports it.
class ProcessWide
{
public:
    // The function exported as symbol by the first loaded module that has it (that module then
    // stays loaded), else own: a program that links the code rather than loading it shares
    // nothing.
    static void* firstExported(const char* symbol, void* own);
};
