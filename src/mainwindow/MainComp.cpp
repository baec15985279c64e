#include "mainwindow/MainComp.h"

#include "mainwindow/MIDI_Setup.h"
#include "plugin/EditorFactory.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr int kDefaultWidth = 1200;
constexpr int kDefaultHeight = 730;
constexpr int kSmallestSavedSize = 100;
constexpr int kMonitorMargin = 10;
constexpr float kMaxEditorScale = 1.5f;
constexpr int kEditorBaseHeight = 640;
constexpr int kEditorBarHeight = 70;
constexpr int kKeyboardHeight = 172;
constexpr int kSmallestKeyboardHeight = 50;

// The user area of the display that holds the component; empty without a display.
juce::Rectangle<int> monitorAreaOf(const juce::Component& c)
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(c.getScreenBounds()))
        return display->userArea;
    return {};
}

void storeRect(juce::int32 (&dest)[4], juce::Rectangle<int> r)
{
    dest[0] = r.getX();
    dest[1] = r.getY();
    dest[2] = r.getWidth();
    dest[3] = r.getHeight();
}
} // namespace

MainComp::MainComp(TervixAudioProcessor* processor)
    : m_Processor(processor), m_State(processor->m_State)
{
}

MainComp::~MainComp()
{
    // Leave the lists before anything is torn down: a removal waits for a walk in progress, and no
    // walk reaches this window afterwards.
    m_State.removeUpdateListener(this);
    m_State.removeStateListener(this);
    cancelPendingUpdate();
    stopTimer();

    SaveGeometry();

    // The MIDI window goes with the other children; the port file is not written here.
    if (m_MidiWindow != nullptr)
        m_MidiWindow->removeChangeListener(this);
    m_MidiWindow = nullptr;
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
    m_State.addStateListener(this);
    const auto monitor = monitorAreaOf(*this);
    m_State.m_MonitorArea = { monitor.getX(), monitor.getY(), monitor.getWidth(), monitor.getHeight() };
    m_State.m_TransferDialog = false;
    m_State.m_BankReceive = false;
    m_State.addUpdateListener(this);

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
    if (editorScale < 0.1f)
        editorScale = 1.0f;
    editorScale = juce::jmin(editorScale, kMaxEditorScale);
    m_EditorArea = { 0, 0, width, static_cast<int>(kEditorBaseHeight * editorScale + kEditorBarHeight) };
    m_State.m_Geometry.editorScale = editorScale;

    if (m_State.m_Geometry.savedKeyboardScale < 0.2f)
        m_State.m_Geometry.savedKeyboardScale = 1.0f;
    m_State.m_KeyboardScale = m_State.m_Geometry.savedKeyboardScale;
    const int keyboardHeight = geometry.savedKeyboardHeight < kSmallestKeyboardHeight ? kKeyboardHeight
                                                                                       : geometry.savedKeyboardHeight;
    PlaceKeyboard(m_State.m_KeyboardScale, m_EditorArea.getBottom(), width, keyboardHeight);

    // The About splash belongs to the first opening of each processor only.
    m_State.m_SplashShown = true;

    m_State.getPOLL();
    // The record follows the layout just made, even if the editor's size then changes nothing.
    StoreGeometry();
}

void MainComp::paint(juce::Graphics& g)
{
    // The background, the top bar's strip and the keyboard drawer's area.
    g.fillAll(juce::Colour(0xff15222a));
    g.setColour(juce::Colour(0xff282828));
    g.fillRect(m_EditorArea.withHeight(juce::jmin(54, m_EditorArea.getHeight())));
    g.setColour(juce::Colour(0xff0d0d0d));
    g.fillRect(m_KeyboardArea);
    g.setColour(juce::Colour(0xff457089));
    g.drawRect(m_KeyboardArea.withHeight(juce::jmin(20, m_KeyboardArea.getHeight())), 1);
}

void MainComp::resized()
{
    ResizePanels();
    StoreGeometry();
}

void MainComp::ResizePanels()
{
    const int width = getWidth();
    const int height = getHeight();
    // The keyboard keeps the scale it has (a saved one included); a resize moves it only.
    if (m_MidiShown && m_MidiWindow != nullptr)
        m_MidiWindow->setBounds(m_MidiWindow->getX(), m_MidiWindow->getY(), width, height);
    m_EditorArea.setWidth(width);
    PlaceKeyboard(m_State.m_KeyboardScale, m_EditorArea.getBottom(), width, kKeyboardHeight);
    repaint();
}

// The drawer keeps a scale of at most 1 for its height; its width follows the scale given.
void MainComp::PlaceKeyboard(float scale, int top, int width, int height)
{
    if (scale <= 1.0f)
        m_KeyboardDrawScale = scale;
    m_KeyboardArea = { 0, top, static_cast<int>(width * scale), static_cast<int>(height * m_KeyboardDrawScale) };
}

void MainComp::StoreGeometry()
{
    auto& geometry = m_State.m_Geometry;
    storeRect(geometry.mainBounds, getBounds());
    storeRect(geometry.editorBounds, m_EditorArea);
    storeRect(geometry.keyboardBounds, m_KeyboardArea);
    geometry.keyboardScale = m_State.m_KeyboardScale;
}

void MainComp::timerCallback() {}

void MainComp::WIN_Action(WinMovCan*, int) {}

void MainComp::Action_Grid(HmsGrid*) {}

// While the transfer overlay is up it is modal, so its CANCEL is the only button that can
// reach the main window.
void MainComp::HmsBut_Change(HmsBut*)
{
    if (m_TransferShown)
        EndTransfer();
}

void MainComp::show_Scan(bool show) { m_State.m_ScanShown = show; }
