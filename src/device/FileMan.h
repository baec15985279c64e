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
    // then in m_File. A save dialog never confirms an existing file the user did not agree to
    // replace.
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
        // The dialog asks before it confirms a file that exists, and goes on when told not to
        // replace it; set for every save dialog.
        bool warnAboutOverwriting = false;
    };
    using DialogRunner = std::function<bool(const DialogRequest&, juce::File& chosen)>;
    // Asked before an existing file is replaced: true to replace it.
    using ReplaceQuestion = std::function<bool(const juce::File& existing)>;

    // Replace the platform dialog and its question, so tests can script the choice and the
    // answer; an empty one restores the platform's.
    static void setDialogRunner(DialogRunner runner);
    static void setReplaceQuestion(ReplaceQuestion question);

    juce::Array<juce::uint8> m_Frame;
    juce::Array<juce::uint8> m_FileData;
    juce::File m_File;
    juce::String m_Title;
    juce::StringArray m_Wildcards;
    std::unique_ptr<DSI_Program> m_Program;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FileMan)
};
