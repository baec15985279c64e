#pragma once

// MainComp is split over companion sources, one file per concern:
//   MainComp.cpp           construction, layout and painting
//   MainComp_Geometry.cpp  the geometry record and its file
//   MainComp_Midi.cpp      the MIDI window, port choices and bank transfers
//   MainComp_Updates.cpp   the device state's update codes

#include <juce_gui_basics/juce_gui_basics.h>

#include "device/MidiCntrState.h"
#include "device/MidiCntrStateListener.h"
#include "device/stateListener.h"
#include "widgets/winToolListener.h"
#include "widgets/GridListener.h"
#include "widgets/hmsbutChangeListener.h"

class TervixAudioProcessor;
class MIDI_Setup;

// The main window controller: the editor's one child. It follows the device state through its
// update codes, keeps the window geometry and owns the secondary windows.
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

    void Constuct();

    // Makes the editor shell build its main window with this class (EditorFactory): reads the
    // geometry file, then Constuct. Called once by whatever links the user interface in.
    static void registerWithEditor();

    void paint(juce::Graphics& g) override;
    void resized() override;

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

    // choice is the bank transfer menu's item: 1-8 receive that bank, 200 all user banks, 250 all
    // factory banks, 100-107 / 300 / 350 the transmit items.
    void BankPopupMIDI(int choice);
    void show_MIDI(bool show);
    void show_Scan(bool show);

    // Geometry record "zad12ltwh.dat": fourteen big-endian 16-bit values, 100 bytes in all.
    static constexpr int kGeometryFileSize = 100;
    static constexpr int kGeometryBytesRead = 28;
    static juce::MemoryBlock GeometryRecord(const MidiCntrState::Geometry& geometry);
    // False (geometry untouched) for fewer than 28 bytes.
    static bool ReadGeometryRecord(const juce::MemoryBlock& record, MidiCntrState::Geometry& geometry);
    // Reads the geometry file into the device state; a missing or short file changes nothing.
    static void LoadGeometry(MidiCntrState& state);

    TervixAudioProcessor* m_Processor;
    MidiCntrState& m_State;

    MIDI_Setup* m_MidiWindow = nullptr;   // owned while it exists
    bool m_MidiShown = false;
    bool m_AboutShown = false;

    // The window's own record of what it shows: where the editor panel and the keyboard drawer
    // sit, the drawer's status text and wheels, the selected editor section and the bank transfer
    // overlay with its progress.
    juce::Rectangle<int> m_EditorArea;
    juce::Rectangle<int> m_KeyboardArea;
    float m_KeyboardDrawScale = 1.0f;
    juce::String m_StatusText;
    int m_ModWheel = 0;
    int m_PitchWheel = 64;
    int m_EditorSection = 0;
    bool m_TransferShown = false;
    int m_TransferValue = 0;
    juce::String m_TransferText;

private:
    void timerCallback() override;

    void ResizePanels();
    void PlaceKeyboard(float scale, int top, int width, int height);
    void StoreGeometry();
    void SaveGeometry() const;
    void EndTransfer();
    void SelectSection(unsigned command);
    void MidiWindowChanged();
    void PortChosen(bool isInput, int position);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComp)
};
