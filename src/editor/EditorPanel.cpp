#include "editor/EditorPanel.h"

#include "device/MidiCntrState.h"
#include "editor/AppBar.h"
#include "editor/GroupClass.h"
#include "editor/GroupImg.h"
#include "params/ParDes.h"
#include "plugin/PluginProcessor.h"
#include "resources/ImageSet.h"
#include "widgets/AppSetBarBut.h"
#include "widgets/CorButton.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsCont.h"
#include "widgets/HmsLabel.h"
#include "widgets/HorScrollClass.h"
#include "widgets/LCD_Comp.h"

#include <cmath>

namespace
{
struct StripColumn
{
    int x, yA, yB, w, h;
};

// Strip units. The strip runs OSCILLATORS, CHARACTER, VCA over LPF, HPF over DISTORTION, FEEDBACK,
// DELAY, LFO, UNISON, ENVELOPE 3 over ENVELOPE 4, MODULATION, ARPEGGIATOR, SLIDERS; row B repeats
// row A 320 units lower.
const StripColumn kStrip[EditorPanel::kStripColumns] = {
    { 5640, 0, 320, 130, 319 },  // 0 SLIDERS (row B: spare)
    { 0, 0, 320, 950, 319 },     // 1 OSCILLATORS
    { 954, 0, 320, 246, 319 },   // 2 CHARACTER
    { 1204, 160, 480, 700, 160 },// 3 LOW PASS FILTER
    { 1908, 0, 320, 160, 160 },  // 4 HIGH PASS FILTER
    { 1204, 0, 320, 700, 160 },  // 5 VOLTAGE CONTROLLED AMPLIFIER
    { 2072, 0, 320, 120, 319 },  // 6 FEEDBACK
    { 2196, 0, 320, 830, 319 },  // 7 DELAY
    { 3030, 0, 320, 700, 322 },  // 8 LOW FREQUENCY OSCILLATORS
    { 3858, 0, 320, 700, 160 },  // 9 ENVELOPE 3
    { 3858, 160, 480, 700, 160 },// 10 ENVELOPE 4
    { 4562, 0, 320, 950, 319 },  // 11 MODULATION
    { 1908, 160, 480, 160, 160 },// 12 DISTORTION
    { 3734, 0, 320, 120, 319 },  // 13 UNISON
    { 5516, 0, 320, 120, 319 },  // 14 ARPEGGIATOR
};

// Strip column of each section id 0-13 (-1: origin 0 without a column).
const int kSectionColumn[] = { -1, 1, 2, 3, 4, 6, 7, 8, 13, 9, 11, 14, 0, 0 };

constexpr int kStartX = -2000;
constexpr juce::uint32 kCurtainColour = 0x77000000;
constexpr int kFlashMs = 200;

int truncated(float v)
{
    return static_cast<int>(v);
}

juce::Rectangle<int> defaultMonitorArea(const juce::Component& c)
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(c.getScreenBounds()))
        return display->userArea;
    return {};
}

EditorPanel::MonitorAreaSource& monitorAreaSource()
{
    static EditorPanel::MonitorAreaSource source;
    return source;
}
} // namespace

int EditorPanel::SectionOfMenuItem(int item)
{
    return item >= 101 && item <= 109 ? kSectionMap[(size_t) (item - 101)] : 0;
}

int EditorPanel::SectionOfKeyCommand(int command)
{
    return command >= 727 && command <= 735 ? kSectionMap[(size_t) (command - 727)] : 0;
}

int EditorPanel::ColumnOfSection(int sectionId)
{
    if (sectionId < 0 || sectionId >= (int) std::size(kSectionColumn))
        return -1;
    return kSectionColumn[sectionId];
}

float EditorPanel::FlashScaleFor(int monitorWidth)
{
    if (monitorWidth >= 2001)
        return 1.5f;
    if (monitorWidth >= 1600)
        return 1.3f;
    return 1.0f;
}

void EditorPanel::setMonitorAreaSource(MonitorAreaSource source)
{
    monitorAreaSource() = std::move(source);
}

EditorPanel::EditorPanel(TervixAudioProcessor* processor) : m_Processor(processor)
{
    auto& state = m_Processor->m_State;

    m_ScrollBar = std::make_unique<HorScrollClass>();
    m_ScrollBar->m_PageStep = 2;
    m_ScrollBar->m_MaxPos = 11;
    m_ScrollBar->m_Pos = 0;
    m_ScrollBar->m_ThumbWidth = 60;
    m_ScrollBar->setSize(40, kBarHeight);
    m_ScrollBar->addChangeListener(this);
    addAndMakeVisible(*m_ScrollBar);

    m_ZoomBox = std::make_unique<CorButton>();
    m_ZoomBox->m_Percent = 100;
    m_ZoomBox->setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    m_ZoomBox->setSize(kZoomBoxWidth, kBarHeight);
    addAndMakeVisible(*m_ZoomBox);
    // The main window acts on the zoom box; the panel only listens.
    m_ZoomBox->addChangeListener(this);

    InitializeMe();

    m_Logo = ImageSet::get("prophet_logo_white");
    m_SmallLogo = ImageSet::get("p12_logo");

    m_AppBar = std::make_unique<AppBar>(&state);
    m_AppBar->SetChannel(state.m_Channel.load());
    addAndMakeVisible(*m_AppBar);
    m_AppBar->m_ChannelLabel->addChangeListener(this);

    m_MenuButton = std::make_unique<AppSetBarBut>();
    m_MenuButton->setBounds(6, 4, 36, 36);
    addAndMakeVisible(*m_MenuButton);

    m_Lcd = std::make_unique<LCD_Comp>();
    m_Lcd->setTopLeftPosition(44, 2);
    addAndMakeVisible(*m_Lcd);

    for (auto* button : m_AppBar->m_SectionButtons)
        button->addListener(this);

    setBufferedToImage(true);
    setOpaque(true);

    for (int k = 0; k < kColumns; ++k)
        addChildComponent(m_RowA.add(new GroupClass(m_Processor, k, 0)));
    for (int k = 0; k < kColumns; ++k)
        addChildComponent(m_RowB.add(new GroupClass(m_Processor, k == 0 ? -1 : k, 1)));

    for (int i = 0; i < kPlacedColumns; ++i)
    {
        PlaceGroup(*m_RowA[i], kStartX, 20, 10, 10);
        PlaceGroup(*m_RowB[i], kStartX, 200, 10, 10);
        m_RowA[i]->addChangeListener(this);
        m_RowB[i]->addChangeListener(this);
    }

    ArrangeMe(1);

    auto* abMode = m_RowA[kAbModeColumn];
    abMode->ScaleGroup(abMode->m_Scale);
    abMode->setVisible(true);
    abMode->m_InView = true;
    abMode->ScaleGroup(1.0f);
    abMode->Set_AB_Mode_Controls(false);

    m_FlashFrame = std::make_unique<GroupImg>(0x00000000);
    for (auto& curtain : m_Curtains)
    {
        curtain = std::make_unique<GroupImg>(kCurtainColour);
        curtain->addChangeListener(this);
    }
    m_FlashMark = std::make_unique<GroupImg>(kCurtainColour);
    addChildComponent(*m_FlashFrame);
    for (auto& curtain : m_Curtains)
        addChildComponent(*curtain);
    addChildComponent(*m_FlashMark);

    m_Animator = std::make_unique<juce::ComponentAnimator>();
}

EditorPanel::~EditorPanel()
{
    // Nothing may move or call back into the panel while its parts go.
    m_Animator->cancelAllAnimations(false);
    m_FlashMark->stopTimer();
    removeAllChildren();
}

void EditorPanel::InitializeMe()
{
    for (auto* a : { &m_GeoX, &m_GeoYA, &m_GeoYB, &m_GeoW, &m_GeoH })
    {
        a->clearQuick();
        for (int i = 0; i < kColumns; ++i)
            a->add(0);
    }
    for (int i = 0; i < kStripColumns; ++i)
    {
        m_GeoX.set(i, kStrip[i].x);
        m_GeoYA.set(i, kStrip[i].yA);
        m_GeoYB.set(i, kStrip[i].yB);
        m_GeoW.set(i, kStrip[i].w);
        m_GeoH.set(i, kStrip[i].h);
    }
}

GroupClass* EditorPanel::Group(int layer, int column) const
{
    const auto& row = layer == 0 ? m_RowA : m_RowB;
    return column >= 0 && column < row.size() ? row[column] : nullptr;
}

void EditorPanel::PlaceGroup(GroupClass& group, int stripX, int stripY, int stripW, int stripH)
{
    group.m_StripX = stripX;
    group.m_StripY = stripY;
    group.m_StripW = stripW;
    group.m_StripH = stripH;
    const float s = group.m_Scale;
    group.setBounds(truncated((float) stripX * s), truncated((float) stripY * s) + kTopBarHeight,
                    truncated((float) stripW * s), truncated((float) stripH * s));
}

void EditorPanel::ArrangeMe(int sectionId)
{
    int origin = 0;
    if (sectionId == kHideAllSection)
        origin = -10000;
    else if (sectionId < 0 || sectionId >= (int) std::size(kSectionColumn))
        return;
    else if (const int column = kSectionColumn[sectionId]; column >= 0)
        origin = m_GeoX[column];

    m_Section = sectionId;
    m_ArrangedWidth = getWidth();
    const float s0 = m_RowA[0]->m_Scale;
    for (int i = 0; i < kStripColumns; ++i)
    {
        const int f = m_GeoX[i] - origin;
        // Section 100 hides every group whatever the zoom: at a small scale -10000 alone would not.
        const bool shown = sectionId != kHideAllSection && f >= 0 && (float) f * s0 <= (float) getWidth();
        for (auto* group : { m_RowA[i], m_RowB[i] })
        {
            const bool rowA = group == m_RowA[i];
            group->m_StripX = f;
            group->m_StripY = rowA ? m_GeoYA[i] : m_GeoYB[i];
            group->m_StripW = m_GeoW[i];
            group->m_StripH = m_GeoH[i];
            if (shown)
            {
                group->ScaleGroup(group->m_Scale);
                group->setVisible(true);
                group->m_InView = true;
            }
            else
            {
                group->setVisible(false);
                group->m_InView = false;
            }
            PlaceGroup(*group, f, group->m_StripY, group->m_StripW, group->m_StripH);
        }
    }

    // The thumb follows a section picked elsewhere (buttons, EDIT menu), unless it already stands
    // on a button of that section ("LPF" and "VCA" share one).
    if (m_AppBar == nullptr)
        return;
    const int pos = m_ScrollBar->m_Pos;
    const auto& buttons = m_AppBar->m_SectionButtons;
    if (pos >= 0 && pos < buttons.size() && buttons[pos]->m_Id == sectionId)
        return;
    if (const int p = ScrollPosOfSection(sectionId); p >= 0)
        ShowScrollPos(p);
}

int EditorPanel::ScrollPosOfSection(int sectionId) const
{
    if (m_AppBar == nullptr)
        return -1;
    for (int k = 0; k < m_AppBar->m_SectionButtons.size(); ++k)
        if (m_AppBar->m_SectionButtons[k]->m_Id == sectionId)
            return k;
    return -1;
}

void EditorPanel::ShowScrollPos(int position)
{
    if (m_ScrollBar->m_Pos == position)
        return;
    m_ScrollBar->m_Pos = position;
    m_ScrollBar->repaint();
}

void EditorPanel::RaiseOnTop(juce::Component& c)
{
    c.setAlwaysOnTop(false);
    c.setAlwaysOnTop(true);
}

void EditorPanel::ScaleMe(float scale)
{
    // Whatever the geometry file or a drag asks for, the panel stays drawable and legible.
    if (! std::isfinite(scale))
        scale = 1.0f;
    scale = juce::jlimit(kMinScale, kMaxScale, scale);

    // A group still travelling into the flash view lands first, so that closing the view below
    // is not ignored and nothing keeps moving at the old scale.
    if (m_Animator->isAnimating())
        m_Animator->cancelAllAnimations(true);
    if (m_FlashOpen)
        CloseFlash();

    m_Processor->m_State.m_Geometry.editorScale = scale;

    for (int i = 0; i < kPlacedColumns; ++i)
    {
        if (i == kAbModeColumn)
            continue;
        m_RowA[i]->ScaleGroup(scale);
        m_RowB[i]->ScaleGroup(scale);
    }
    m_RowA[kAbModeColumn]->Set_AB_Mode_Controls(false);

    RaiseOnTop(*m_ScrollBar);
    RaiseOnTop(*m_ZoomBox);
}

void EditorPanel::PROGRAM_EDIT()
{
    auto& state = m_Processor->m_State;
    if (state.m_PresetBank == nullptr)
        return;
    const auto& buffer = state.m_PresetBank->m_Patch;
    const auto byteAt = [&buffer](int i) { return i < buffer.size() ? (int) buffer.getUnchecked(i) : 0; };

    const int category = byteAt(426);
    const auto texts = LCD_Comp::TextsOf(buffer.getRawDataPointer(), buffer.size());

    m_Lcd->Set_LCD(state.m_Bank.load(), state.m_Program.load(), category, state.m_PresetBank->PatchGetName(),
                   texts.category, texts.mode, texts.mark);

    for (int i = 0; i <= 429; ++i)
        UpdateControl(i, byteAt(i), true);
    for (int j = 512; j <= 941; ++j)
        UpdateControl(j, byteAt(j), true);
}

void EditorPanel::UpdateControl(int id, int value, bool force)
{
    // Ids above 1023 (program number, sliders, latches) are never shown through here.
    if (id < 0 || id > 1023)
        return;
    const int n = id <= 511 ? id : id - 512;
    const auto& groups = m_Processor->m_State.m_ParGroup;
    if (n >= groups.size())
        return;
    const int g = groups.getUnchecked(n);
    if (g <= 0 || g >= kColumns)
        return;
    auto* group = (id <= 511 ? m_RowA : m_RowB)[g];
    if (group == nullptr)
        return;

    HmsCont* control = nullptr;
    for (auto* c : group->m_Controls)
        if (c->m_ParNumber == n)
        {
            control = c;
            break;
        }
    if (control == nullptr)
        return;

    if (force)
        control->m_Value = -1;
    // A value from the edit buffer or an update code is held to the control's range before it is
    // formatted or used as an index anywhere below.
    group->UpdateControl(control, juce::jlimit(control->m_Min, juce::jmax(control->m_Min, control->m_Max), value));
}

bool EditorPanel::IsOwnGroup(const GroupClass* group) const
{
    return group != nullptr && (m_RowA.contains(group) || m_RowB.contains(group));
}

void EditorPanel::showFlash(GroupClass* group)
{
    if (! IsOwnGroup(group) || m_Animator->isAnimating())
        return;
    // Only a group on screen can be enlarged: one scrolled out of view paints nothing.
    if (! group->isVisible() || ! group->m_InView)
        return;
    m_FlashOpen = true;

    m_FlashFrame->setBounds(group->getBounds());
    m_FlashFrame->m_Active = true;
    m_FlashFrame->setVisible(true);

    // The enlarged group lies below the top bar and above the scroll bar and zoom box, so that
    // both stay in reach and a part of the panel is always left to click.
    const juce::Rectangle<int> area = FlashArea();

    if (group->m_Kind == kAbModeColumn)
    {
        group->Set_AB_Mode_Controls(true);
    }
    else
    {
        auto& state = m_Processor->m_State;
        auto monitor = monitorAreaSource() ? monitorAreaSource()(*this) : defaultMonitorArea(*this);
        // No display holds the panel (a headless host): the panel itself stands for the monitor.
        if (monitor.isEmpty())
            monitor = getScreenBounds();
        state.m_MonitorArea = { monitor.getX(), monitor.getY(), monitor.getWidth(), monitor.getHeight() };
        // A group that would not fit at the monitor's scale is drawn as large as fits instead:
        // beyond the area its controls could not be reached.
        float s = FlashScaleFor(monitor.getWidth());
        if (group->m_StripW > 0 && group->m_StripH > 0 && ! area.isEmpty())
            s = juce::jmin(s, (float) area.getWidth() / (float) group->m_StripW,
                           (float) area.getHeight() / (float) group->m_StripH);
        group->ScaleGroup(juce::jmax(kMinScale, s));
    }
    group->m_InFlash = true;

    const int gw = group->getWidth();
    const int gh = group->getHeight();
    const int pw = getWidth();
    const int ph = getHeight();
    const int cx = area.getX() + juce::jmax(0, (area.getWidth() - gw) / 2);
    const int cy = area.getY() + juce::jmax(0, (area.getHeight() - gh) / 2);
    const juce::Rectangle<int> target(cx, cy, gw, gh);

    m_Curtains[0]->setBounds(0, 0, cx, ph);
    m_Curtains[1]->setBounds(cx + gw, 0, pw - cx - gw, ph);
    m_Curtains[2]->setBounds(cx, 0, gw, cy);
    m_Curtains[3]->setBounds(cx, cy + gh, gw, ph - cy - gh);
    m_FlashMark->setBounds(target);

    for (auto& curtain : m_Curtains)
    {
        curtain->m_Active = true;
        curtain->setVisible(true);
        RaiseOnTop(*curtain);
    }
    m_FlashMark->m_Active = true;
    m_FlashMark->setVisible(true);
    RaiseOnTop(*m_FlashMark);
    m_FlashMark->startTimer(kFlashMs);

    // Escape closes the view too; the panel takes keys only while the view is open.
    setWantsKeyboardFocus(true);
    if (isShowing())
        grabKeyboardFocus();

    RaiseOnTop(*group);
    m_Animator->animateComponent(group, target, 1.0f, kFlashMs, false, 1.0, 1.0);
}

void EditorPanel::CloseFlash()
{
    m_FlashOpen = false;
    for (const auto* row : { &m_RowA, &m_RowB })
        for (auto* group : *row)
            group->m_InFlash = false;
    setWantsKeyboardFocus(false);
    if (hasKeyboardFocus(false))
        giveAwayKeyboardFocus();
    m_FlashFrame->Park();
    for (auto& curtain : m_Curtains)
        curtain->Park();
}

void EditorPanel::hideFlash()
{
    if (m_Animator->isAnimating())
        return;
    CloseFlash();
    // An editor scale that was never set (or is out of range) stands for the start scale 1.0.
    float s = m_Processor->m_State.m_Geometry.editorScale;
    if (! std::isfinite(s) || s < kMinScale)
        s = 1.0f;
    else if (s > kMaxScale)
        s = kMaxScale;
    ScaleMe(s);
}

void EditorPanel::HmsBut_Change(HmsBut* button)
{
    if (m_AppBar == nullptr)
        return;
    const int index = m_AppBar->m_SectionButtons.indexOf(button);
    if (index < 0)
        return;
    ShowScrollPos(index);
    ArrangeMe(button->m_Id);
}

void EditorPanel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    for (const auto* row : { &m_RowA, &m_RowB })
        for (auto* group : *row)
            if (source == group)
            {
                if (! m_FlashOpen)
                    showFlash(group);
                else if (group->m_InFlash && group->m_ChangeCode == GroupClass::kCloseFlashCode)
                    LeaveFlash();
                return;
            }

    for (auto& curtain : m_Curtains)
        if (source == curtain.get())
        {
            hideFlash();
            return;
        }

    if (source == m_ScrollBar.get())
    {
        const int k = juce::jlimit(0, AppBar::kSectionButtons - 1, m_ScrollBar->m_Pos);
        ArrangeMe(m_AppBar->m_SectionButtons[k]->m_Id);
    }
}

juce::Rectangle<int> EditorPanel::FlashArea() const
{
    const int bottom = getHeight() >= 55 ? getHeight() - kBarHeight : getHeight();
    return { 0, juce::jmin(kTopBarHeight, getHeight()), getWidth(), juce::jmax(0, bottom - kTopBarHeight) };
}

bool EditorPanel::keyPressed(const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey || ! m_FlashOpen)
        return false;
    LeaveFlash();
    return true;
}

void EditorPanel::LeaveFlash()
{
    // Asked for on purpose (Escape, the title bar): a group still on its way lands at once rather
    // than ignoring the request as a stray curtain click would be.
    if (m_Animator->isAnimating())
        m_Animator->cancelAllAnimations(true);
    hideFlash();
}

void EditorPanel::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff141414));
    g.fillRect(0, 0, getWidth(), kTopBarHeight);
    g.setColour(juce::Colour(0xff000000));
    g.fillRect(0, kTopBarHeight, getWidth(), getHeight() - kTopBarHeight);

    g.setOpacity(1.0f);
    if (m_Logo.isValid())
        g.drawImage(m_Logo, 926, 1, 165, 25, 0, 0, 275, 43);
    g.setOpacity((float) 0x9c / 255.0f);
    if (m_SmallLogo.isValid())
        g.drawImage(m_SmallLogo, 1098, 3, 47, 23, 0, 0, 113, 56);
}

void EditorPanel::resized()
{
    m_AppBar->setBounds(kAppBarX, 0, getWidth() - kAppBarX, kTopBarHeight);
    if (getHeight() >= 55)
    {
        m_ScrollBar->setBounds(0, getHeight() - kBarHeight, getWidth() - kZoomBoxWidth, kBarHeight);
        m_ZoomBox->setBounds(getWidth() - kZoomBoxWidth, getHeight() - kBarHeight, kZoomBoxWidth, kBarHeight);
        m_ScrollBar->toFront(false);
        m_ZoomBox->toFront(false);
        m_ScrollBar->setVisible(true);
        m_ZoomBox->setVisible(true);
        m_ZoomBox->m_PanelSize = { getWidth(), getHeight() };
    }
    else
    {
        m_ScrollBar->setVisible(false);
        m_ZoomBox->setVisible(false);
    }

    // The shown columns follow the panel's width: a wider panel shows the sections that now fit.
    if (m_Section >= 0 && m_ArrangedWidth != getWidth() && ! m_FlashOpen)
        ArrangeMe(m_Section);
}
