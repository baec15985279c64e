#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/hmsbutChangeListener.h"

#include <array>
#include <functional>
#include <memory>

class AppBar;
class AppSetBarBut;
class CorButton;
class GroupClass;
class GroupImg;
class HmsBut;
class HorScrollClass;
class LCD_Comp;
class TervixAudioProcessor;

// The program editor: a 54 px top bar (library menu button, program display, the top bar's
// buttons, the collapsed AB MODE bar, two logos) over the section strip, two layer rows of section
// groups of which the columns that fit from a chosen start column are shown, with a scroll bar and
// a zoom box along the bottom edge and the flash view that shows one group enlarged over dark
// curtains. The panel shows values; edits go straight from the controls to the processor.
class EditorPanel : public juce::Component,
                    public juce::ChangeListener,
                    public hmsbutChangeListener,
                    public juce::ChangeBroadcaster
{
public:
    static constexpr int kColumns = 20;       // groups per layer row
    static constexpr int kStripColumns = 15;  // columns placed on the strip (0-14)
    static constexpr int kPlacedColumns = 19; // columns placed and listened to (0-18)
    static constexpr int kAbModeColumn = 15;
    static constexpr int kTopBarHeight = 54;
    static constexpr int kAppBarX = 267;
    static constexpr int kZoomBoxWidth = 52;
    static constexpr int kBarHeight = 14;
    static constexpr float kMinScale = 0.1f;
    static constexpr float kMaxScale = 1.5f;
    static constexpr int kHideAllSection = 100;

    // EDIT menu items 101-109 and key-player commands 727-735 select these sections.
    static constexpr std::array<int, 9> kSectionMap { 1, 2, 3, 4, 5, 6, 7, 10, 11 };
    // Section id of an EDIT menu item (101-109); 0 for any other item.
    static int SectionOfMenuItem(int item);
    // Section id of a key-player command (727-735); 0 for any other command.
    static int SectionOfKeyCommand(int command);
    // Strip column whose x becomes the origin for a section id; -1 for none (ids 0 and 100, or an
    // id outside the table).
    static int ColumnOfSection(int sectionId);

    explicit EditorPanel(TervixAudioProcessor* processor);
    ~EditorPanel() override;

    void InitializeMe();
    void ArrangeMe(int sectionId);
    void ScaleMe(float scale);
    void PROGRAM_EDIT();
    void UpdateControl(int id, int value, bool force);
    void showFlash(GroupClass* group);
    void hideFlash();

    void HmsBut_Change(HmsBut* button) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    // Escape closes the flash view.
    bool keyPressed(const juce::KeyPress& key) override;
    // Where the flash view places its group: the panel between the top bar and the bottom bars.
    juce::Rectangle<int> FlashArea() const;

    // The group of a row (layer 0 row A, 1 row B) at a column; null outside.
    GroupClass* Group(int layer, int column) const;
    // The section id of the last ArrangeMe carried out (1 after construction).
    int CurrentSection() const { return m_Section; }
    // Flash scale for a monitor of that width.
    static float FlashScaleFor(int monitorWidth);
    // The user area of the display that holds a component, empty without one. Tests replace it
    // to stand for monitors of other sizes or for a host without a display; an empty function
    // restores the default.
    using MonitorAreaSource = std::function<juce::Rectangle<int>(const juce::Component&)>;
    static void setMonitorAreaSource(MonitorAreaSource source);

    TervixAudioProcessor* m_Processor;
    std::unique_ptr<AppSetBarBut> m_MenuButton;
    std::unique_ptr<AppBar> m_AppBar;
    std::unique_ptr<juce::ComponentAnimator> m_Animator;
    juce::Image m_SmallLogo;
    juce::Image m_Logo;
    std::unique_ptr<LCD_Comp> m_Lcd;
    juce::OwnedArray<GroupClass> m_RowA;
    juce::OwnedArray<GroupClass> m_RowB;
    // Strip geometry by column, in strip units.
    juce::Array<int> m_GeoX;
    juce::Array<int> m_GeoYA;
    juce::Array<int> m_GeoYB;
    juce::Array<int> m_GeoW;
    juce::Array<int> m_GeoH;
    std::unique_ptr<HorScrollClass> m_ScrollBar;
    std::unique_ptr<CorButton> m_ZoomBox;
    bool m_FlashOpen = false;
    std::unique_ptr<GroupImg> m_FlashFrame;
    std::array<std::unique_ptr<GroupImg>, 4> m_Curtains;
    std::unique_ptr<GroupImg> m_FlashMark;

private:
    // Steps of hideFlash before the groups are rescaled: frame and curtains parked.
    void CloseFlash();
    // hideFlash for Escape and the title bar: also while the group is still moving.
    void LeaveFlash();
    bool IsOwnGroup(const GroupClass* group) const;
    void PlaceGroup(GroupClass& group, int stripX, int stripY, int stripW, int stripH);
    static void RaiseOnTop(juce::Component& c);
    // Scroll bar position that stands for a section id (the first button carrying it); -1 none.
    int ScrollPosOfSection(int sectionId) const;
    void ShowScrollPos(int position);

    int m_Section = -1;
    int m_ArrangedWidth = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EditorPanel)
};
