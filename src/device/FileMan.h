#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class DSI_Program;

// File utility: the settings folder and its files, the numbered file dialogs and the readers of
// the single program and program bank files. Never shown.
class FileMan : public juce::Component
{
public:
    FileMan();
    ~FileMan() override;

    // Paths only: nothing is tested or created.
    static juce::File SettingsFolder();
    static juce::File SettingsBlockFile();
    static juce::File DataFile();
    static juce::File MidiPortsFile();
    static juce::File setting_LTWHFile();
    static juce::File DefaultProgramFile();
    // The program library kept between editor openings.
    static juce::File DefaultObjectLib();

    // mode 98 open, 99 save; type as in the dialog table. True when a file was confirmed; it is
    // then in m_File.
    bool ShowMeOpen(int mode, int type, juce::String name);

    // file, or file with the first pattern's extension appended when its name does not already
    // end in one of the patterns' extensions ("*.p12l": "Bass.Synth" becomes "Bass.Synth.p12l").
    static juce::File WithKindExtension(const juce::File& file, const juce::StringArray& patterns);

    juce::Array<juce::uint8> OpenFileI(juce::File file);
    bool Load_Program_Single();
    bool Load_Program_Bank();
    // The program dumps of a program bank file, as Load_Program_Bank reads the file chosen.
    bool Read_Program_Bank(const juce::File& file);

    // What a dialog is asked to show. The runner fills chosen and returns true when the user
    // confirmed a file.
    struct DialogRequest
    {
        bool save = false;
        juce::String title;
        juce::String filter;      // patterns joined with ";"
        juce::File initialFile;   // save dialogs only
    };
    using DialogRunner = std::function<bool(const DialogRequest&, juce::File& chosen)>;

    // Replaces the platform dialog, so tests can script the choice; an empty runner restores it.
    static void setDialogRunner(DialogRunner runner);

    juce::Array<juce::uint8> m_Frame;
    juce::Array<juce::uint8> m_FileData;
    juce::File m_File;
    juce::String m_Title;
    juce::StringArray m_Wildcards;
    std::unique_ptr<DSI_Program> m_Program;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FileMan)
};
