/*
 * Builds and lays out the bank page and turns its clicks into change codes. The constructor
 * creates every child as a raw pointer, and the destructor frees them all with deleteAllChildren,
 * so the arrays and pointer members are never deleted on their own. Button clicks arrive in
 * HmsBut_Change and the LED's change in changeListenerCallback. Both pass through Report. Since
 * resized does nothing, the owner must call PlaceFor to position the children.
 */
#include "mainwindow/BankComp.h"

#include "params/Numbering.h"
#include "params/ParDes.h"
#include "resources/ImageSet.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsGrid.h"
#include "widgets/SwitchLED.h"

namespace
{
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 18;
constexpr int kRowStep = 36;
constexpr int kGridX = 202;
constexpr int kGridWidth = 350;
constexpr int kRowHeight = 46;

HmsBut* makeButton(juce::Component& page, hmsbutChangeListener* listener, const juce::String& caption, int id,
                   int style)
{
    auto* button = new HmsBut(caption, id, style);
    button->addListener(listener);
    button->InitializeMe(0, 0, kButtonWidth, kButtonHeight, true);
    page.addAndMakeVisible(button);
    return button;
}
} // namespace

BankComp::BankComp(MidiCntrState* state)
    : m_State(state), m_ModelImage(ImageSet::get("p12_logo")), m_LogoImage(ImageSet::get("prophet_logo_white"))
{
    setBufferedToImage(true);
    for (int b = 0; b < Numbering::kBanks; ++b)
        m_BankButtons.add(makeButton(*this, this, "BANK " + juce::String(Numbering::bankLabel(b)), 0, HmsBut::styleCommand));
    m_FileButton = makeButton(*this, this, "FILE", 6, HmsBut::styleCommand);
    m_MidiButton = makeButton(*this, this, "MIDI", 6, HmsBut::styleCommand);
    m_PresetsButton = makeButton(*this, this, "PRESETS", 6, HmsBut::styleCommand);
    m_OkButton = makeButton(*this, this, "OK", 0, HmsBut::styleDialog);

    m_UseLoadedLed = new SwitchLED("Use Loaded Data", juce::Colour(0xFFFEFEFE), 10.0f, ImageSet::get("ledXx"));
    m_UseLoadedLed->setSize(100, 15);
    m_UseLoadedLed->addChangeListener(this);
    addAndMakeVisible(m_UseLoadedLed);

    m_Grid = new HmsGrid(*state);
    m_Grid->SetUpForPage();
    m_Grid->Populate(HmsGrid::kBankMode, 0);
    addAndMakeVisible(m_Grid);

    for (int i = 0; i < kCategoryButtons; ++i)
    {
        // Button 0 shows dashes, buttons 1 to 25 take their category names, and the last two get
        // no caption.
        const juce::String caption = i == 0 ? juce::String("-----") : i < kShownCategories ? ParDes::CategoryName(i) : juce::String();
        auto* button = new HmsBut(caption, 0, HmsBut::styleCommand);
        button->addListener(this);
        if (i < kShownCategories)
        {
            button->InitializeMe(0, 0, kButtonWidth, kButtonHeight, true);
            addAndMakeVisible(button);
        }
        else
        {
            // Buttons 26 and 27 are added hidden and unsized but still sit in m_CategoryButtons,
            // so PlaceFor positions them and indexOf counts them.
            addChildComponent(button);
        }
        m_CategoryButtons.add(button);
    }
}

BankComp::~BankComp()
{
    m_UseLoadedLed->removeChangeListener(this);
    deleteAllChildren();
}

void BankComp::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF141414));
    g.setColour(juce::Colours::black);
    g.drawImageAt(m_LogoImage, 600, 320);
    // The alpha of the current colour is the opacity JUCE draws images with, so the model image
    // comes out dimmed while the logo above is drawn at full strength.
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x9C)));
    g.drawImage(m_ModelImage, 698, 380, 73, 36, 0, 0, 113, 56);
}

void BankComp::Report(int code)
{
    // sendChangeMessage is delivered later and coalesced, so listeners read m_ChangeCode only at
    // delivery, and two reports before then leave just the second code.
    m_ChangeCode = code;
    sendChangeMessage();
}

void BankComp::HmsBut_Change(HmsBut* button)
{
    if (const int category = m_CategoryButtons.indexOf(button); category >= 0)
    {
        m_Grid->Populate(HmsGrid::kCategoryMode, category);
        return;
    }
    if (const int bank = m_BankButtons.indexOf(button); bank >= 0)
    {
        // Only the grid's mode and argument are set here, without Populate; kBankChosen tells the
        // owner to act on it.
        m_Grid->m_Mode = HmsGrid::kBankMode;
        m_Grid->m_ModeArg = bank;
        Report(kBankChosen);
        return;
    }
    if (button == m_FileButton)
        Report(kFileMenu);
    else if (button == m_MidiButton)
        Report(kMidiMenu);
    else if (button == m_PresetsButton)
        Report(kPresets);
}

void BankComp::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == m_UseLoadedLed)
        Report(kUseLoaded);
}

// Example: height 600 gives (600 - 134) / 46 = 10 rows, 460 pixels; heights under 180 give 0,
// since the division truncates toward zero and jmax clamps negatives.
int BankComp::GridHeightFor(int height) { return juce::jmax(0, (height - 134) / kRowHeight) * kRowHeight; }

void BankComp::PlaceFor(int width, int height)
{
    juce::ignoreUnused(width);
    for (int b = 0; b < m_BankButtons.size(); ++b)
        m_BankButtons[b]->setTopLeftPosition(102, 50 + kRowStep * b);
    m_FileButton->setTopLeftPosition(202, 20);
    m_MidiButton->setTopLeftPosition(280, 20);
    m_PresetsButton->setTopLeftPosition(358, 20);
    m_UseLoadedLed->setTopLeftPosition(446, 26);
    for (int i = 0; i < m_CategoryButtons.size(); ++i)
        m_CategoryButtons[i]->setTopLeftPosition(582 + 78 * (i % 4), 50 + kRowStep * (i / 4));
    const int gridHeight = GridHeightFor(height);
    m_Grid->setBounds(kGridX, 50, kGridWidth, gridHeight);
    // The OK button sits under the fourth category column (x 816), 38 pixels below the grid's
    // height, so it follows the window height.
    m_OkButton->setTopLeftPosition(m_CategoryButtons[3]->getX(), gridHeight + 38);
}
