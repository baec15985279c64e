/*
 * Holds the PRESET BANK and LIBRARY pages under two tabs; both tabs report to LibBut_Clicked,
 * which switches pages. Each page is created the first time its tab is chosen and is then kept.
 * The page not shown is made invisible and parked off-screen, and resized places only the visible
 * one. DONE on either page comes back as idOk and closes the window through the caption. The top
 * strip drags the whole window; KPMouseDown and KPMouseDrag use the same press point as the
 * component's own mouse handlers.
 */
#include "library/Lib_Manager_Comp.h"

#include "device/programs/ProgramFormat.h"
#include "library/LibBut.h"
#include "library/LibClass.h"
#include "library/Plugin_Bank.h"
#include "library/Plugin_File.h"
#include "plugin/PluginProcessor.h"
#include "widgets/KeyPlayClass.h"
#include "widgets/WinMovCan.h"

namespace
{
// Pages begin 50 pixels down and are 92 pixels shorter than the window. At height 620 a page is
// 528 tall and ends at 578, above the help line at y 590.
constexpr int kPageTop = 50;
// Rows and tabs below the page: the help line's strip.
constexpr int kPageHeightLess = 92;
} // namespace

Lib_Manager_Comp::Lib_Manager_Comp(TervixAudioProcessor* processor) : m_Processor(processor)
{
    for (auto [text, id] : { std::pair<const char*, int>{ "PRESET BANK", LibBut::idPresetBankTab },
                             std::pair<const char*, int>{ "LIBRARY", LibBut::idLibraryTab } })
    {
        auto* tab = m_Tabs.add(new LibBut(text, id, 12.0f));
        addAndMakeVisible(tab);
        tab->addListener(this);
    }

    m_Caption = std::make_unique<WinMovCan>(false, false, true);
    addAndMakeVisible(m_Caption.get());

    setSize(500, 620);
    // This press runs Show_FXB before the key player and help line exist; resized copes with the
    // null help line.
    m_Tabs[0]->Press();

    // The processor must not be null: the key player and both pages read its state.
    m_KeyPlayer = std::make_unique<KeyPlayClass>(m_Processor->m_State, 101);
    addAndMakeVisible(m_KeyPlayer.get());
    m_KeyPlayer->addListener(this);
    m_KeyPlayer->setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    m_KeyPlayer->m_Background = 0x000a0a0a;
    m_KeyPlayer->m_TextColour = 0xffffffff;
    m_KeyPlayer->setBounds(100, 4, 200, 20);

    m_HelpLabel = std::make_unique<HelpLine>();
    addAndMakeVisible(m_HelpLabel.get());
    resized();
}

Lib_Manager_Comp::~Lib_Manager_Comp()
{
    m_Tabs.clear();
}

void Lib_Manager_Comp::LibBut_Clicked(LibBut*, int id)
{
    if (id == LibBut::idPresetBankTab)
        Show_FXB(true);
    else if (id == LibBut::idLibraryTab)
        Show_LIB(true);
    else if (id == LibBut::idOk)
        m_Caption->TellListeners(WinMovCan::kClose);
}

void Lib_Manager_Comp::LibBut_Enter(LibBut* button, int)
{
    if (m_HelpLabel != nullptr && button != nullptr)
        m_HelpLabel->setText(button->m_HelpText, juce::dontSendNotification);
}

void Lib_Manager_Comp::LibBut_Exit(LibBut*, int)
{
    if (m_HelpLabel != nullptr)
        m_HelpLabel->setText({}, juce::dontSendNotification);
}

void Lib_Manager_Comp::HidePage(juce::Component* page)
{
    // Pages are created lazily, so either one may still be null.
    if (page == nullptr)
        return;
    page->setBounds(-1000, -1000, 20, 20);
    page->setVisible(false);
}

void Lib_Manager_Comp::PlacePage(juce::Component* page)
{
    // Only the visible page is placed, so a hidden page stays parked off-screen.
    if (page != nullptr && page->isVisible())
        page->setBounds(0, kPageTop, getWidth(), getHeight() - kPageHeightLess);
}

void Lib_Manager_Comp::Show_FXB(bool)
{
    HidePage(m_LibraryPage.get());
    m_PageTitle = "PRESET BANK";
    if (m_PresetPage == nullptr)
    {
        m_PresetPage = std::make_unique<Plugin_Bank>(m_Processor);
        addAndMakeVisible(m_PresetPage.get());
        m_PresetPage->m_Buttons.getLast()->addListener(this);
    }

    // The current host program's row, scrolled into view.
    auto& host = m_Processor->m_State.m_HostProgram;
    // The host program is clamped to 0..kSlots-1 and written back only when the clamp changed it;
    // -1 becomes 0.
    const int current = juce::jlimit(0, ProgramFormat::kSlots - 1, host.load());
    if (current != host.load())
        host = current;
    m_PresetPage->m_List->ShowSelectedRow(current);
    m_PresetPage->Keep_Status();

    m_PresetPage->setVisible(true);
    resized();
    repaint();
}

void Lib_Manager_Comp::Show_LIB(bool)
{
    HidePage(m_PresetPage.get());
    m_PageTitle = "LIBRARY";
    if (m_LibraryPage == nullptr)
    {
        m_LibraryPage = std::make_unique<LibClass>(m_Processor);
        addAndMakeVisible(m_LibraryPage.get());
        m_LibraryPage->doneButton()->addListener(this);
        // The default library loads only when the page is created, so switching tabs later keeps
        // any edits.
        m_LibraryPage->Load_Default_Library();
    }
    m_LibraryPage->setVisible(true);
    resized();
    repaint();
}

void Lib_Manager_Comp::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(juce::Colour(0xff373535));
    g.setColour(juce::Colour(0xff0a0a0a));
    g.fillRect(0, 4, w, 20);
    g.setColour(juce::Colour(0xffede9e9));
    g.setFont(juce::Font(15.0f));
    g.drawText("PROPHET 12 : " + m_PageTitle, 0, 4, w, 20, juce::Justification::centred, true);
}

void Lib_Manager_Comp::resized()
{
    const int w = getWidth(), h = getHeight();
    if (m_Caption != nullptr)
        m_Caption->setBounds(2, 3, 54, 22);
    PlacePage(m_LibraryPage.get());
    PlacePage(m_PresetPage.get());
    if (m_Tabs.size() == 2)
    {
        m_Tabs[0]->setBounds(20, 22, 100, 34);
        m_Tabs[0]->repaint();
        m_Tabs[1]->setBounds(130, 22, 100, 34);
        m_Tabs[1]->repaint();
    }
    if (m_HelpLabel != nullptr)
        m_HelpLabel->setBounds(w - 400, h - 30, 400, 24);
}

void Lib_Manager_Comp::mouseMove(const juce::MouseEvent& e)
{
    // The hand cursor marks the strip that drags the window.
    setMouseCursor(e.y <= kDragStripBottom ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void Lib_Manager_Comp::mouseDown(const juce::MouseEvent& e)
{
    m_PressPos = e.getPosition();
    // A drag moves the window only if the press started in the strip.
    m_Dragging = e.y <= kDragStripBottom;
}

void Lib_Manager_Comp::mouseDrag(const juce::MouseEvent& e)
{
    if (m_Dragging)
        KPMouseDrag(e.x, e.y);
}

void Lib_Manager_Comp::KPMouseDown(int x, int y)
{
    m_PressPos = { x, y };
    m_Dragging = true;
}

void Lib_Manager_Comp::KPMouseDrag(int x, int y)
{
    if (m_Window != nullptr)
        m_Window->setTopLeftPosition(m_Window->getX() + x - m_PressPos.x, m_Window->getY() + y - m_PressPos.y);
}
