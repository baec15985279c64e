#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/HelpLine.h"
#include "library/LibBut.h"
#include "library/LibButListener.h"
#include "library/PlugFileListener.h"
#include "library/textSetCurListener.h"
#include "library/textmsgListener.h"

#include <memory>

class TervixAudioProcessor;
class Plugin_File;
class TextSetCurCont;
class TextInputCont;

// The PRESET BANK page of the library window: the 99 host programs in a list, loaded from preset,
// preset bank and program bank files or a device bank, saved to preset and preset bank files,
// renamed, and stored from the program being edited. A click on a row makes that program the
// current host program. The host is told whenever the names of its programs change.
class Plugin_Bank : public juce::Component,
                    public LibButListener,
                    public textmsgListener,
                    public PlugFileListener,
                    public juce::ChangeBroadcaster,
                    public textSetCurListener
{
public:
    // Library button ids of the page's buttons, in the order of m_Buttons.
    enum ButtonId
    {
        kLoad = LibBut::idLoadPresets,
        kSave = LibBut::idSave,
        kRename = LibBut::idRename,
        kSetCurrent = LibBut::idSetCurrent,
        kDone = LibBut::idOk
    };
    // Items of the LOAD and SAVE menus.
    enum MenuId
    {
        kLoadPreset = 11,
        kLoadPresetBank = 10,
        kLoadProgramBank = 14,
        kLoadDeviceBank = 100,   // 100-107: device bank id - 100
        kSavePresetBank = 20,
        kSavePreset = 21
    };
    // The question of RENAME, told apart by its flag word, and a notice with OK only.
    static constexpr int kRenameQuestion = 1203;
    static constexpr int kNotice = 0;

    explicit Plugin_Bank(TervixAudioProcessor* processor);
    ~Plugin_Bank() override;

    void LibBut_Clicked(LibBut* button, int id) override;
    void LibBut_Enter(LibBut* button, int id) override;
    void LibBut_Exit(LibBut* button, int id) override;

    void Msg_Action_OK(int flagWord, int action) override;
    void Msg_Action_NO(int flagWord, int action) override;
    void Msg_Action_CANCEL(int flagWord, int action) override;

    void Action_PlugClick(int code, int value) override;
    void Action_PlugDblClick(int, int) override;

    void SetCur_Action_OK(int slot) override;
    void SetCur_Action_CANCEL() override;

    // Which buttons show: LOAD, SET CURRENT and DONE always, SAVE with rows, RENAME with a selection.
    void Keep_Status();
    void Action_Rename(int slot);
    void menu_Add(int id, juce::String text);
    int SimplePopupMenu(juce::Component* attachTo);

    // What the LOAD and SAVE menus' items do (a menu id of the tables above).
    void Load_Choice(int id);
    void Save_Choice(int id);
    // The file operations behind them; false when nothing was loaded or written. A preset file
    // must hold our whole program chunk, a preset bank file the header and the 99 programs of our
    // bank chunk; anything else changes nothing.
    bool Load_Preset_File(const juce::File& file);
    bool Load_Preset_Bank_File(const juce::File& file);
    bool Save_Preset_Bank_File(const juce::File& file);
    bool Save_Preset_File(const juce::File& file);

    // The current host program, a value outside 0-98 first brought into it (and stored).
    int CurrentHostProgram();

    void paint(juce::Graphics& g) override;
    void resized() override;

    TervixAudioProcessor* m_Processor;
    std::unique_ptr<TextSetCurCont> m_SetCurrentBox;
    std::unique_ptr<HelpLine> m_HelpLabel;
    juce::OwnedArray<LibBut> m_Buttons;
    std::unique_ptr<Plugin_File> m_List;
    juce::StringArray m_MenuTexts;
    juce::Array<int> m_MenuIds;
    std::unique_ptr<TextInputCont> m_Question;

private:
    LibBut* Button(ButtonId id) const;
    void HideOverlay(juce::Component* overlay);
    void ShowQuestion(bool nameField);
    void ShowRename();
    // A notice with OK only: why a file was not loaded or saved.
    void Tell(const juce::String& text);
    void ShowSetCurrent();
    void LoadMenu(LibBut* at);
    void SaveMenu(LibBut* at);
    juce::String PresetName(int slot) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Plugin_Bank)
};
