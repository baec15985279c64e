#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "library/HelpLine.h"
#include "library/CatContainer.h"
#include "library/CatListener.h"
#include "library/HmsFile.h"
#include "library/HmsFileListener.h"
#include "library/LibBut.h"
#include "library/LibButListener.h"
#include "library/SimpleLabel.h"
#include "library/TextInputCont.h"
#include "library/textmsgListener.h"

class TervixAudioProcessor;

// The LIBRARY page: the program library's list, its category selector and its commands. A click
// on a row makes that record the current program; every question goes through the overlay. The
// library is written to the default library file when the page is destroyed.
class LibClass : public juce::Component,
                 public LibButListener,
                 public textmsgListener,
                 public HmsFileListener,
                 public CatListener
{
public:
    // Dialog flag words of the page's questions.
    enum FlagWord
    {
        kNotice = 0,          // the edit buffer is in the library already, a save that failed
        kAskImport = 256,     // action 5 "Append Programs?", 6 "Save the Current Library?"
        kAskClear = 768,
        kAskDelete = 1024,
        kAskRename = 1280,
        kAskAdd = 1536
    };
    static constexpr int kAppendAction = 5;
    static constexpr int kSaveAction = 6;
    // Index of each button in m_Buttons.
    enum Button { kLoad, kSave, kClearAll, kApply, kRename, kDelete, kAddCurrent, kDone };

    explicit LibClass(TervixAudioProcessor* processor);
    ~LibClass() override;

    // The library window's first showing: the default library file's records become the library.
    void Load_Default_Library();
    LibBut* doneButton() const { return m_Buttons[kDone]; }

    void LibBut_Clicked(LibBut* button, int id) override;
    void LibBut_Enter(LibBut* button, int id) override;
    void LibBut_Exit(LibBut* button, int id) override;

    void Msg_Action_OK(int flagWord, int action) override;
    void Msg_Action_NO(int flagWord, int action) override;
    void Msg_Action_CANCEL(int flagWord, int action) override;

    void Action_LibClick(int code, int value) override;
    void Action_LibDblClick(int, int) override;
    void Action_CatCon(int index) override;

    void Keep_Status();
    void Function_Apply();
    void getRenameInput(juce::String title, juce::String text, int category, juce::String cancelCaption,
                        juce::String okCaption, int flagWord);
    void getMessBox(juce::String title, juce::String cancelCaption, juce::String okCaption, juce::String noCaption,
                    int flagWord, int action);

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    TervixAudioProcessor* m_Processor;
    juce::Colour m_Background { 0xff373535 };
    juce::OwnedArray<LibBut> m_Buttons;
    std::unique_ptr<HelpLine> m_HelpLabel;
    std::unique_ptr<TextInputCont> m_Question;
    std::unique_ptr<HmsFile> m_List;
    std::unique_ptr<CatContainer> m_Categories;
    std::unique_ptr<SimpleLabel> m_CategoryLabel;

private:
    void LoadMenu();
    // The save dialog and the write; false when cancelled or not written (which it tells).
    bool SaveAs();
    // Stages what the chosen LOAD item brings; false when it went no further than a dialog.
    bool Stage(int item);
    // Stages the programs of whole program dumps; false when there is none.
    bool StageFrames(const juce::Array<juce::uint8>& frames);
    void ShowQuestion(bool nameField);
    void HideQuestion();
    void AskAddCurrent();
    void Rename();
    void AddCurrent();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LibClass)
};
