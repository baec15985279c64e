#pragma once

// MainComp is split over companion sources, one file per concern:
//   MainComp.cpp           construction, layout, painting and teardown
//   MainComp_Geometry.cpp  the geometry record and its file
//   MainComp_Midi.cpp      the MIDI window and port choices
//   MainComp_Banks.cpp     the bank page, its grid and menus, bank files, bank transfers and
//                          their overlay, the write page
//   MainComp_Windows.cpp   the window switch, the About box and the overlays' fit to the window
//   MainComp_Updates.cpp   the device state's update codes
//   MainComp_Commands.cpp  the top bar's buttons and menus, the clipboard, program files
//   MainComp_Changes.cpp   change messages of the panels: channel, program and category menus,
//                          zoom box, library button, caption icons

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "device/FileMan.h"
#include "device/MidiCntrState.h"
#include "device/MidiCntrStateListener.h"
#include "device/stateListener.h"
#include "widgets/winToolListener.h"
#include "widgets/GridListener.h"
#include "widgets/ScaledImageCache.h"
#include "widgets/hmsbutChangeListener.h"

class TervixAudioProcessor;
class AboutPanel;
class BankComp;
class ProgBar;
class WriteSnd;
class MIDI_Setup;
class EditorPanel;
class DSI_Program;
class Lib_Manager_Win;
class KeyBrd;
class HiddenWindowWatch;

// The main window controller: the editor's one child. It holds the program editor panel and the
// keyboard drawer's place below it, follows the device state through its update codes, runs the
// top bar's commands and menus, keeps the window geometry and owns the secondary windows.
class MainComp : public juce::Component,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster,
                 public stateListener,
                 public hmsbutChangeListener,
                 public MidiCntrStateListener,
                 public winToolListener,
                 private juce::Timer,
                 public GridListener,
                 private juce::AsyncUpdater
{
public:
    // Builds nothing, opens nothing and registers nowhere; Constuct does that.
    explicit MainComp(TervixAudioProcessor* processor);
    // Leaves the device state's lists first, then writes the geometry file and tears down.
    ~MainComp() override;

    // Builds and wires the panels, takes the saved size and scales, shows the edit buffer and
    // polls the instrument. A second call only registers again (nothing is built twice).
    void Constuct();

    // Makes the editor shell build its main window with this class (EditorFactory): reads the
    // geometry file, then Constuct. Called once by whatever links the user interface in.
    static void registerWithEditor();

    void paint(juce::Graphics& g) override;
    void resized() override;
    // Lets go of everything the window holds, as its closing does: what the pointer holds gets its
    // release (the pitch wheel back at its centre, the piano's keys off, a drag ended), the
    // computer keyboard's notes go off and the host's gestures end. Called when the window is
    // hidden or goes.
    void ReleaseHeld();

    void HmsBut_Change(HmsBut* button) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    // Any thread: only schedules the drain on the message thread.
    void handle_Update(MidiCntrState* state) override;
    void update_GUI_asyn() override;
    void update_GUI_norm(unsigned code) override;
    void WIN_Action(WinMovCan* strip, int action) override;
    void Action_Grid(HmsGrid* grid) override;

    // Message thread: takes every queued update code and applies them oldest first.
    void handleAsyncUpdate() override;
    void Update_From_State(unsigned code);

    // ---- top bar commands (MainComp_Commands.cpp) ----------------------------------------------
    // Command ids of the top bar's buttons and of the two commands without a button.
    enum CommandId
    {
        kBanks = 99,
        kFile = 75,
        kEdit = 73,
        kMidi = 77,
        kSend = 701,
        kRecv = 71,
        kWrite = 969,
        kTransmit = 70,
        kAbout = 968
    };
    void Action_Button(int id);
    // The clipboard: copy takes the edit buffer, paste puts it back into the edit buffer or into
    // a bank slot; nothing while it is empty.
    void CopyProgram();
    void PasteProgram(bool toBank, int bank, int slot);
    // Re-applies the edit buffer (every control redrawn) and sends it to the instrument as an
    // edit-buffer dump.
    void TransmitBuffer();
    // Asks for a file name (the program's name made legal) and writes the record there as an
    // edit-buffer dump; false when cancelled or not written. Without arguments: the edit buffer.
    bool SaveProgramFile();
    bool SaveProgramFile(const juce::Array<juce::uint8>& record, const juce::String& name);
    // The category menu. kind 87: the edit buffer's category, sent to the instrument; 88: the
    // category of a stored program; 89: the write page's.
    void CategoryPopup(int kind, int bank, int program);
    // Window switch by id: 100 write page, 102 About box, 103 bank page, 104 MIDI window.
    void Show_Window(int id, bool show, int ms);
    void show_Banks(bool show);
    void show_Write(bool show);
    // The bank page's change codes (BankComp::Code).
    void ComAction_BANK(int code);
    // Snaps the keyboard drawer under the upper panel after it was dragged, unless it was pulled
    // well up over the panel.
    void Action_Piano();
    // The keyboard scale the drawer takes: the one asked for while the drawer fits its window at
    // it (never wider than the window), else 1.0.
    static float FittingKeyboardScale(float scale);

    // The bank transfer menu at the bank page's MIDI button, then the transfer chosen.
    void BankPopupMIDI();
    // choice is the bank transfer menu's item: 1-8 receive that bank, 200 all user banks, 250 all
    // factory banks, 100-107 / 300 / 350 the transmit items (each asks before it overwrites the
    // instrument's banks).
    void BankPopupMIDI(int choice);
    void show_MIDI(bool show);
    void show_Scan(bool show);
    // The transfer overlay: built and shown (blocking this window only), moved on by a progress code, told why a
    // transfer stopped, closed with the transfer ended.
    void ShowTransferBar();
    void ShowTransferProgress(int bank, int program);
    void ShowTransferStopped(int reason);
    void EndTransfer();

    // Geometry record "zad12ltwh.dat": fourteen big-endian 16-bit values, 100 bytes in all.
    static constexpr int kGeometryFileSize = 100;
    static constexpr int kGeometryBytesRead = 28;
    static juce::MemoryBlock GeometryRecord(const MidiCntrState::Geometry& geometry);
    // False (geometry untouched) for fewer than 28 bytes.
    static bool ReadGeometryRecord(const juce::MemoryBlock& record, MidiCntrState::Geometry& geometry);
    // Reads the geometry file into the device state; a missing or short file changes nothing.
    static void LoadGeometry(MidiCntrState& state);

    // The editor panel's zoom limits for a monitor area height (zoom-box drag).
    static float MaxEditorScale(int monitorHeight);

    // First, so it goes last, after every widget of the window: the last window frees the images
    // its widgets prepared.
    ScaledImageCache::User m_ImageCacheUser;
    TervixAudioProcessor* m_Processor;
    MidiCntrState& m_State;

    BankComp* m_BankPage = nullptr;          // the bank page, a child, owned
    bool m_BanksShown = false;
    std::unique_ptr<EditorPanel> m_Editor;   // the program editor panel, a child
    int m_EditorHeight = 0;                  // its height while the bank page shrinks it
    MIDI_Setup* m_MidiWindow = nullptr;      // owned while it exists
    bool m_MidiShown = false;
    AboutPanel* m_AboutBox = nullptr;        // owned while it exists
    FileMan m_Files;
    WriteSnd* m_WritePage = nullptr;         // owned while it exists
    bool m_WriteShown = false;
    ProgBar* m_TransferBar = nullptr;        // the transfer overlay while it exists, owned
    std::unique_ptr<DSI_Program> m_Clipboard;
    bool m_ClipboardValid = false;
    bool m_AboutShown = false;
    // The library window: built on the first request from the top bar's menu button, then kept
    // (hidden when closed) until this window goes.
    std::unique_ptr<Lib_Manager_Win> m_LibraryWindow;

    // The keyboard drawer under the upper panel, always on top of its siblings; a child.
    KeyBrd* m_Keyboard = nullptr;
    // Notices the window hidden (the host's own window included) or a release it never got.
    std::unique_ptr<HiddenWindowWatch> m_HideWatch;

private:
    void timerCallback() override;

    void ResizePanels();
    void PlaceKeyboard(float scale, int top, int width, int height);
    // Notes from the instrument or the host lit on the drawer's keys.
    void ShowNote(unsigned code);
    void StoreGeometry();
    void SaveGeometry() const;
    // The bank page's menus and the write page's steps (MainComp_Banks.cpp).
    void PresetsMenu();
    void BankFileMenu();
    void LoadBankFile(int bank);
    void SaveBankFile(int bank);
    void ProgramMenuOfGrid(int bank, int program);
    void RefreshBankGrid();
    void WriteProgram();
    void CloseWritePage();
    void PlaceBankPage(int width, int height);
    void SelectSection(unsigned command);
    // A key-player command that selects an editor section.
    static bool IsSectionCode(unsigned code);
    // Controller 1: the modulation wheel.
    static bool IsModulationCode(unsigned code);
    // The editor panel's unscaled height and the bar of controls above it.
    static constexpr int kEditorBaseHeight = 640;
    static constexpr int kEditorBarHeight = 70;
    // The user area of the display that holds the component; empty without a display.
    static juce::Rectangle<int> MonitorAreaOf(const juce::Component& c);
    void MidiWindowChanged();
    void PortChosen(bool isInput, int position);
    // The About box (MainComp_Windows.cpp): opened, closing itself after ms when ms > 0; closed.
    void OpenAbout(int ms);
    void CloseAbout();
    // The open overlays cover the window again after a resize, the About box and the transfer
    // box centred, the transfer overlay over the drawer.
    void FitOverlays();
    // An overlay covers the whole window. Where the window is smaller than the overlay's layout
    // (width x height), the overlay is drawn smaller, so none of it is cut off.
    static void CoverWindow(juce::Component& overlay, int windowWidth, int windowHeight, int layoutWidth,
                            int layoutHeight);
    // Change messages of the panel's parts (MainComp_Changes.cpp).
    bool PanelChanged(juce::ChangeBroadcaster* source);
    void ChannelMenu();
    // Builds the library window on first use, then brings it to the front.
    void ShowLibrary();
    void ProgramMenu();
    void ZoomBoxChanged(int code);
    void ZoomTo(int requestedHeight);
    void ShowZoom(float scale);
    void ScrollToFirstSection();
    // The command button whose menu opens at it, or null.
    juce::Component* CommandButton(int index) const;
    juce::String EditBufferName() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComp)
};
