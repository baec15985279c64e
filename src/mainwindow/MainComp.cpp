#include "mainwindow/MainComp.h"

#include <cmath>

#include "device/programs/DSIProgram.h"
#include "editor/AppBar.h"
#include "editor/EditorPanel.h"
#include "mainwindow/AboutPanel.h"
#include "library/Lib_Manager_Win.h"
#include "mainwindow/BankComp.h"
#include "mainwindow/HiddenWindowWatch.h"
#include "mainwindow/WriteSnd.h"
#include "widgets/HmsGrid.h"
#include "widgets/ProgBar.h"
#include "mainwindow/MIDI_Setup.h"
#include "plugin/EditorFactory.h"
#include "plugin/PluginProcessor.h"
#include "widgets/AppSetBarBut.h"
#include "widgets/CorButton.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsLabel.h"
#include "widgets/HorScrollClass.h"
#include "widgets/KeyBrd.h"
#include "widgets/LCD_Comp.h"
#include "widgets/WinMovCan.h"

namespace
{
constexpr int kDefaultWidth = 1200;
constexpr int kDefaultHeight = 730;
constexpr int kSmallestSavedSize = 100;
constexpr int kMonitorMargin = 10;
constexpr float kMaxEditorScale = 1.5f;
constexpr int kKeyboardHeight = 172;
constexpr int kSmallestKeyboardHeight = 50;
// A drawer pulled up more than this (times its scale) over the upper panel stays there.
constexpr float kDrawerKeepsPlace = 140.0f;

void storeRect(juce::int32 (&dest)[4], juce::Rectangle<int> r)
{
    dest[0] = r.getX();
    dest[1] = r.getY();
    dest[2] = r.getWidth();
    dest[3] = r.getHeight();
}
} // namespace

juce::Rectangle<int> MainComp::MonitorAreaOf(const juce::Component& c)
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(c.getScreenBounds()))
        return display->userArea;
    return {};
}

MainComp::MainComp(TervixAudioProcessor* processor)
    : m_Processor(processor), m_State(processor->m_State)
{
}

MainComp::~MainComp()
{
    // As when the window is hidden: nothing held outlives the window, and no gesture is left open
    // for a host that unloads the plug-in right after closing it.
    m_HideWatch.reset();
    ReleaseHeld();

    // Leave the lists before anything is torn down: a removal waits for a walk in progress, and no
    // walk reaches this window afterwards.
    m_State.removeUpdateListener(this);
    m_State.removeStateListener(this);
    cancelPendingUpdate();
    stopTimer();

    SaveGeometry();

    // A transfer does not outlive its window: its thread stops and its overlay goes.
    if (m_TransferBar != nullptr || m_State.m_TransferDialog)
        m_State.CancelBankTransfer();
    if (m_BankPage != nullptr)
    {
        m_BankPage->removeChangeListener(this);
        m_BankPage = nullptr;
    }
    if (m_WritePage != nullptr)
    {
        m_WritePage->removeChangeListener(this);
        m_WritePage->m_Display->removeChangeListener(this);
        m_WritePage = nullptr;
    }
    m_TransferBar = nullptr;

    // The MIDI window and the About box go with the other children; the port file is not written
    // here.
    if (m_MidiWindow != nullptr)
        m_MidiWindow->removeChangeListener(this);
    m_MidiWindow = nullptr;
    if (m_AboutBox != nullptr)
        m_AboutBox->removeChangeListener(this);
    m_AboutBox = nullptr;
    if (m_Editor != nullptr)
    {
        removeChildComponent(m_Editor.get());
        m_Editor.reset();
    }
    if (m_Keyboard != nullptr)
    {
        m_Keyboard->removeChangeListener(this);
        // Its destructor releases every note its keys and player hold.
        delete m_Keyboard;
        m_Keyboard = nullptr;
    }
    m_Clipboard.reset();
    m_LibraryWindow.reset();
    deleteAllChildren();
}

void MainComp::registerWithEditor()
{
    EditorFactory::setMainWindowMaker([](TervixAudioProcessor& processor) -> juce::Component* {
        auto* window = new MainComp(&processor);
        LoadGeometry(processor.m_State);
        window->Constuct();
        return window;
    });
}

void MainComp::Constuct()
{
    if (m_HideWatch == nullptr)
        m_HideWatch = std::make_unique<HiddenWindowWatch>(*this, [this] { ReleaseHeld(); });
    m_State.addStateListener(this);
    auto monitor = MonitorAreaOf(*this);
    m_State.m_MonitorArea = { monitor.getX(), monitor.getY(), monitor.getWidth(), monitor.getHeight() };
    m_State.m_TransferDialog = false;
    m_State.m_BankReceive = false;
    m_State.addUpdateListener(this);

    if (m_BankPage == nullptr)
    {
        m_BankPage = new BankComp(&m_State);
        addChildComponent(m_BankPage);
        m_BankPage->m_Grid->addListener(this);
        m_BankPage->m_OkButton->addListener(this);
        m_BankPage->addChangeListener(this);
    }

    if (m_Editor == nullptr)
    {
        m_Editor = std::make_unique<EditorPanel>(m_Processor);
        addChildComponent(m_Editor.get());
        // The panel itself never sends; its top bar's drags are heard and left alone.
        m_Editor->addChangeListener(this);
        auto& bar = *m_Editor->m_AppBar;
        for (auto* button : bar.m_SectionButtons)
            button->addListener(this);
        bar.addChangeListener(this);
        m_Editor->m_MenuButton->addChangeListener(this);
        m_Editor->m_ZoomBox->addChangeListener(this);
        for (auto* button : bar.m_CommandButtons)
            button->addListener(this);
        bar.m_CaptionIcons->addListener(this);
        bar.m_ChannelLabel->addChangeListener(this);
        m_Editor->m_Lcd->addChangeListener(this);
    }

    if (m_Keyboard == nullptr)
    {
        m_Keyboard = new KeyBrd(m_State);
        addChildComponent(m_Keyboard);
        m_Keyboard->addChangeListener(this);
        m_Keyboard->setAlwaysOnTop(true);
        m_Keyboard->setVisible(true);
    }

    monitor = MonitorAreaOf(*this);
    m_State.m_MonitorArea = { monitor.getX(), monitor.getY(), monitor.getWidth(), monitor.getHeight() };

    const auto& geometry = m_State.m_Geometry;
    int width = geometry.mainBounds[2] < kSmallestSavedSize ? kDefaultWidth : geometry.mainBounds[2];
    int height = geometry.mainBounds[3] < kSmallestSavedSize ? kDefaultHeight : geometry.mainBounds[3];
    // Without a display there is no area to fit into.
    if (! monitor.isEmpty())
    {
        if (width > monitor.getWidth())
            width = monitor.getWidth() - kMonitorMargin;
        if (height > monitor.getHeight())
            height = monitor.getHeight() - kMonitorMargin;
    }
    setSize(width, height);

    float editorScale = geometry.savedEditorScale;
    if (! std::isfinite(editorScale) || editorScale < 0.1f)
        editorScale = 1.0f;
    editorScale = juce::jmin(editorScale, kMaxEditorScale);
    m_Editor->setBounds(0, 0, width, static_cast<int>(kEditorBaseHeight * editorScale + kEditorBarHeight));
    m_EditorHeight = m_Editor->getHeight();
    m_Editor->ScaleMe(editorScale);
    ShowZoom(editorScale);
    ScrollToFirstSection();
    m_Editor->setVisible(true);

    if (m_State.m_Geometry.savedKeyboardScale < 0.2f)
        m_State.m_Geometry.savedKeyboardScale = 1.0f;
    // A saved scale at which the drawer would be wider than the window is not taken.
    m_State.m_KeyboardScale = FittingKeyboardScale(m_State.m_Geometry.savedKeyboardScale);
    const int keyboardHeight = geometry.savedKeyboardHeight < kSmallestKeyboardHeight ? kKeyboardHeight
                                                                                       : geometry.savedKeyboardHeight;
    PlaceKeyboard(m_State.m_KeyboardScale, m_Editor->getBottom(), width, keyboardHeight);

    // The splash comes with every opening of the editor. It is a child like the others, so the
    // window's first paint shows it rather than waiting for it.
    Show_Window(102, true, 2000);
    m_State.m_SplashShown = true;

    m_Editor->PROGRAM_EDIT();
    m_State.getPOLL();
    // The record follows the layout just made, even if the editor's size then changes nothing.
    StoreGeometry();
}

void MainComp::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0xff15222a)); }

void MainComp::resized()
{
    ResizePanels();
    StoreGeometry();
}

void MainComp::ResizePanels()
{
    const int width = getWidth();
    const int height = getHeight();
    // The keyboard keeps the scale it has (a saved one included) while the drawer fits the window
    // at it; a resize moves it and lays it out again.
    m_State.m_KeyboardScale = FittingKeyboardScale(m_State.m_KeyboardScale);
    if (m_WriteShown && m_WritePage != nullptr)
        m_WritePage->SetPosition(width, height - 54);
    int top = 0;
    if (m_BanksShown && m_BankPage != nullptr)
    {
        if (m_Editor != nullptr)
            m_Editor->setBounds(0, 0, width, 54);
        PlaceBankPage(width, height);
        top = m_BankPage->getBottom();
    }
    else if (m_Editor != nullptr)
    {
        m_Editor->setBounds(m_Editor->getX(), m_Editor->getY(), width, m_Editor->getHeight());
        top = m_Editor->getBottom();
    }
    PlaceKeyboard(m_State.m_KeyboardScale, top, width, kKeyboardHeight);
    FitOverlays();
    repaint();
}

float MainComp::FittingKeyboardScale(float scale)
{
    // At a scale above 1 the drawer is wider than the window it hangs in.
    return std::isfinite(scale) && scale >= 0.2f && scale <= 1.0f ? scale : 1.0f;
}

void MainComp::PlaceKeyboard(float scale, int top, int width, int height)
{
    if (m_Keyboard != nullptr)
        m_Keyboard->ScaleMe(scale, top, width, height);
}

void MainComp::StoreGeometry()
{
    auto& geometry = m_State.m_Geometry;
    storeRect(geometry.mainBounds, getBounds());
    if (m_Editor != nullptr)
        storeRect(geometry.editorBounds, m_Editor->getBounds());
    if (m_Keyboard != nullptr)
        storeRect(geometry.keyboardBounds, m_Keyboard->getBounds());
    geometry.keyboardScale = m_State.m_KeyboardScale;
}

void MainComp::timerCallback() {}

void MainComp::ReleaseHeld()
{
    // The pointer through each control's own release: the pitch wheel springs back, the piano's
    // keys sound off, a drag ends.
    HiddenWindowWatch::ReleasePointer(*this);
    // Then whatever the drawer still holds (the player's keys; a wheel or key held without
    // JUCE's pointer, as the window's own tests hold them), before the host hears the end.
    if (m_Keyboard != nullptr)
        m_Keyboard->ReleaseHeld();
    // What that moved reaches the host and its gestures end, as when the editor closes.
    if (m_Processor != nullptr)
        m_Processor->EditorClosing();
}

void MainComp::Action_Piano()
{
    if (m_Keyboard == nullptr)
        return;
    // The upper panel is the bank page while it shows, else the editor panel.
    const juce::Component* upper = m_BanksShown && m_BankPage != nullptr ? static_cast<juce::Component*>(m_BankPage)
                                                                           : m_Editor.get();
    const int bottom = upper != nullptr ? upper->getBottom() : 0;
    if (static_cast<float>(m_Keyboard->getY()) > static_cast<float>(bottom) - kDrawerKeepsPlace * m_State.m_KeyboardScale)
        m_Keyboard->setTopLeftPosition(m_Keyboard->getX(), bottom);
    m_Keyboard->setAlwaysOnTop(false);
    m_Keyboard->setAlwaysOnTop(true);
}

void MainComp::show_Scan(bool show) { m_State.m_ScanShown = show; }
