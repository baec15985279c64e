/*
 * Provides one parameter control, which may be a value box with a pop-up value list, an LED
 * switch, a three-state switch, a centred LED, a film-strip knob, a vertical position control or
 * an inert control, chosen by the kind given to InitializeCnt. Values coming back from the
 * processor arrive through ValueChanged, which sets the shown value, the knob frame or the
 * position index and the text. Mouse and wheel gestures work out a target value and pass it to
 * SendEdit, which forwards it to the processor's CHANGE_PARAMETER and remembers it in m_Asked.
 * m_Asked is cleared again at the end of a gesture. Painting goes through DrawText, which caches a
 * glyph layout per text, and through ScaledImageCache for the images.
 */
#include "widgets/HmsCont.h"

#include "params/ParDes.h"
#include "plugin/PluginProcessor.h"
#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"
#include "widgets/MenuRunner.h"
#include "widgets/ScaledImageCache.h"

#include <cmath>

namespace
{
// Knob backgrounds by knob style: the image (index into the knob images), its source rectangle
// and the width it is centred in.
struct KnobBackground
{
    int image;
    int sx, sy, sw, sh;
};

// Indexed by m_KnobStyle; PaintKnob draws a background only for styles 0 to 2.
constexpr KnobBackground kBackgrounds[3] = {
    { 1, 16, 14, 50, 50 },   // blank
    { 2, 16, 14, 50, 48 },   // minus, zero, plus
    { 3, 6, 14, 70, 60 },    // shapes
};

// The film strip is image 0 of the knob images; the backgrounds use images 1 to 3.
constexpr int kFilmStrip = 0;
// A value box opens its menu only when both the press and the release fall in this top band, in
// unscaled pixels.
constexpr float kMenuZone = 18.0f;
// Texts are narrowed to fit down to this share of their width; beyond it they are cut short.
constexpr float kNarrowest = 0.75f;

// The family is looked up once: a panel paints a hundred captions at a time.
juce::Font CalibriOf(float height)
{
    static const juce::String family = HmsFont::family("Calibri");
    return juce::Font(family, height, juce::Font::plain);
}
} // namespace

// Gives the x offset of a frame in the film strip: 60 pixels per frame, less one pixel for each
// threshold passed and one more from frame 55. Frame 20 gives 1200 - 2 = 1198; frame 60 gives 3600
// - 4 - 1 = 3595.
int HmsCont::FrameX(int frame)
{
    const int f = juce::jlimit(0, kFrames - 1, frame);
    int skipped = 0;
    for (const int threshold : { 6, 18, 30, 42 })
        if (f > threshold)
            ++skipped;
    return 60 * f - skipped - (f >= 55 ? 1 : 0);
}

// Maps a value onto frames 0-60, rounding halves to the even frame. With range 0-8, value 1 gives
// 60/8 = 7 remainder 4, an exact half on odd 7, so frame 8. Value 3 gives 22 remainder 4, which
// stays on the even 22.
int HmsCont::FrameOf(int value, int min, int max)
{
    // 64-bit arithmetic, so max - min and the product with 60 cannot overflow for any int range.
    const long long range = static_cast<long long>(max) - min;
    // An empty or inverted range shows frame 0.
    if (range <= 0)
        return 0;
    // Exact integer rounding: a double quotient could tip a half either way.
    const long long numerator = 60LL * (static_cast<long long>(value) - min);
    long long frame = numerator / range;
    const long long twiceRemainder = 2 * (numerator % range);
    if (twiceRemainder > range || (twiceRemainder == range && (frame & 1) != 0))
        ++frame;
    // Values outside the range land on the end frames; a value below min gives a negative
    // quotient, held at 0.
    return static_cast<int>(juce::jlimit(0LL, static_cast<long long>(kFrames - 1), frame));
}

HmsCont::HmsCont(TervixAudioProcessor* processor, int layer) : m_Processor(processor), m_Layer(layer) {}

HmsCont::~HmsCont() = default;

void HmsCont::InitializeCnt(int parNumber, juce::String name, int x, int y, int width, int height, int min, int max,
                            int kind, int displayType)
{
    m_ParNumber = parNumber;
    m_Name = name;
    m_Width = width;
    m_Height = height;
    m_Bounds[0] = static_cast<float>(x);
    // The control sits 16 pixels above the given y; m_Bounds keeps the same rectangle as floats.
    m_Bounds[1] = static_cast<float>(y - 16);
    m_Bounds[2] = static_cast<float>(width);
    m_Bounds[3] = static_cast<float>(height);
    m_Min = min;
    m_Max = max;
    m_Kind = kind;
    // Used by RunValueMenu to look up the text of each menu entry.
    m_ValueList = displayType;
    m_Value = 0;
    setBounds(x, y - 16, width, height);

    switch (kind)
    {
        // Only these kinds load images; a missing image falls back to drawn shapes when painting.
        case kindValueBox:
            m_LabelBoxL = ImageSet::get("labelBoxL");
            m_LabelBoxR = ImageSet::get("labelBoxR");
            m_LableGlass = ImageSet::get("lableGlass");
            break;
        case kindLedSwitch:
        case kindThreeState:
        case kindCentredLed:
            m_Led = ImageSet::get("p8_led");
            break;
        case kindKnob:
            m_Frame = 0;
            m_Step = max - min;
            break;
        case kindPosition:
            // A range narrower than 61 steps would give step 0; one value per step then.
            m_Step = juce::jmax(1, (max - min) / 61);
            // For range 0-127: step = 127 / 61 = 2, so the index starts at 127 / 2 + 1 = 64.
            m_StepIndex = (max - min) / m_Step + 1;
            break;
        case kindInert:
            m_Frame = 2;
            break;
        default:
            break;
    }
}

// For 0-127: -5 gives 0 and 200 gives 127. For an inverted range such as min 10, max 5, every
// value comes out as 10.
int HmsCont::Clamp(int value) const
{
    // Written out rather than jlimit: a range with min above max must not trip an assertion.
    return value < m_Min ? m_Min : (value > m_Max ? juce::jmax(m_Min, m_Max) : value);
}

void HmsCont::ValueChanged(int value, juce::String text)
{
    value = Clamp(value);
    // Outside a drag any value that arrives, even the one shown, is the base of the next edit;
    // during one the pointer keeps it.
    if (! m_DragArmed)
        m_Asked = -1;
    // A repeated value stops here: no repaint, and the text is not replaced.
    if (value == m_Value)
        return;
    m_Value = value;
    if (m_Kind == kindKnob)
        m_Frame = FrameOf(value, m_Min, m_Max);
    else if (m_Kind == kindPosition)
        m_StepIndex = (m_Max - value) / juce::jmax(1, m_Step) + 1;
    m_ValueText = text;
    repaint();
}

void HmsCont::SendEdit(int value, bool endGesture)
{
    value = Clamp(value);
    // Values equal to EditBase() are not sent again.
    if (value == EditBase())
        return;
    m_Asked = value;
    // Without a processor the target is still recorded in m_Asked, but nothing is sent.
    if (m_Processor != nullptr)
        m_Processor->CHANGE_PARAMETER(ParameterId(), value, endGesture, true, true);
}

void HmsCont::SwitchGesture()
{
    // Any non-zero value switches to 0 and 0 switches to 1; the edit ends the gesture.
    SendEdit(m_Value == 0 ? 1 : 0, true);
}

void HmsCont::SwitchGesture_Split(int value)
{
    SendEdit(value, true);
}

void HmsCont::addListener(HmsContListener* listener)
{
    const juce::ScopedLock sl(m_ListenerLock);
    m_Listeners.addIfNotAlreadyThere(listener);
}

void HmsCont::AskForFlash()
{
    // Walks a copy backwards, newest listener first, and stops if a listener deletes this control.
    const auto listeners = m_Listeners;
    const int code = ParameterId();
    const juce::Component::SafePointer<HmsCont> alive(this);
    for (int i = listeners.size(); --i >= 0 && alive != nullptr;)
        listeners.getUnchecked(i)->askForFlash(code);
}

bool HmsCont::IsContextClick(const juce::MouseEvent& e)
{
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

void HmsCont::mouseDown(const juce::MouseEvent& e)
{
    // Below the flash limit even a plain press asks for flash; the drag is disarmed so the
    // following drag does nothing.
    if (IsContextClick(e) || m_Scale < m_FlashLimit)
    {
        m_DragArmed = false;
        AskForFlash();
        return;
    }

    // The press point is the origin for the knob drag offsets.
    m_DownX = e.x;
    m_DownY = e.y;
    switch (m_Kind)
    {
        case kindValueBox:
            // Only arms the menu here; mouseUp checks the zone again before opening it.
            m_MenuArmed = e.y < Scaled(kMenuZone);
            break;
        case kindLedSwitch:
            // Only the LED area at the left toggles; a press on the caption does nothing.
            if (e.x < Scaled(25.0f))
                SwitchGesture();
            break;
        case kindKnob:
        case kindPosition:
        case kindInert:
            // The drag starts from the shown value, with no earlier target left as its base.
            m_DragArmed = true;
            m_StartValue = m_Value;
            m_Asked = -1;
            break;
        case kindToggle:
            // A toggle sends with endGesture false, unlike the LED switches.
            SendEdit(m_Value == 0 ? 1 : 0, false);
            break;
        case kindThreeState:
            // Left of 28 toggles 0/1, right of 35 toggles 0/2, and the gap between does nothing.
            // Any non-zero value returns to 0, so a left click while on 2 gives 0.
            if (e.x < Scaled(28.0f))
                SwitchGesture_Split(m_Value == 0 ? 1 : 0);
            else if (e.x > Scaled(35.0f))
                SwitchGesture_Split(m_Value == 0 ? 2 : 0);
            break;
        case kindCentredLed:
        {
            // The same 20-pixel LED span that paint uses: a width of 60 gives h = 20, so presses
            // between 20 and 40 (scaled) switch.
            const int h = (m_Width - 20) / 2;
            if (e.x > Scaled(static_cast<float>(h)) && e.x < Scaled(static_cast<float>(h + 20)))
                SwitchGesture();
            break;
        }
        default:
            break;
    }
}

void HmsCont::mouseDrag(const juce::MouseEvent& e)
{
    if (! m_DragArmed || m_Scale < m_FlashLimit)
        return;

    if (m_Kind == kindKnob)
    {
        // Small ranges (max below 15) need 15 pixels per step, others 1. Right and up both
        // increase, each axis truncated on its own. With max 7 and a start of 3, moving 31 right
        // gives 3 + 2 = 5, while 14 right and 14 up give no change.
        const int d = m_Max < 15 ? 15 : 1;
        SendEdit(m_StartValue + (e.x - m_DownX) / d - (e.y - m_DownY) / d, false);
    }
    else if (m_Kind == kindPosition)
    {
        // Absolute, not relative: y = 15 asks for max, and each pixel lower takes off one step.
        // With max 127 and step 2, y = 25 asks for 107; points above 15 are clamped by SendEdit.
        SendEdit(m_Max - (e.y - 15) * juce::jmax(1, m_Step), false);
    }
}

void HmsCont::mouseUp(const juce::MouseEvent& e)
{
    if (IsContextClick(e))
        return;
    // The menu opens only for a value box armed by its press and released inside the same top
    // zone.
    const bool openMenu = m_Kind == kindValueBox && m_MenuArmed && e.y < Scaled(kMenuZone);
    m_DragArmed = false;
    m_MenuArmed = false;
    // The gesture ends here: what it asked must not be the base of the next one.
    m_Asked = -1;
    if (openMenu)
        RunValueMenu();
}

void HmsCont::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One step per wheel event, whatever the size of the delta.
    if (wheel.deltaY > 0.0f)
        SendEdit(EditBase() + 1, false);
    else if (wheel.deltaY < 0.0f)
        SendEdit(EditBase() - 1, false);
}

void HmsCont::RunValueMenu()
{
    juce::PopupMenu menu;
    // Entries run from 0 to m_Max, not from m_Min; item ids are shifted by one because a
    // juce::PopupMenu result of 0 means dismissed.
    for (int n = 0; n <= m_Max; ++n)
        menu.addItem(n + 1, ParDes::SndParDes(m_ValueList, n), true, false);
    // The menu runs its own message loop: the panel may be closed before it returns.
    const juce::Component::SafePointer<HmsCont> alive(this);
    const int chosen = MenuRunner::show(menu, this);
    // 0 or less is a dismissal; ids beyond the list are ignored.
    if (alive == nullptr || chosen <= 0 || chosen > m_Max + 1)
        return;
    // A menu choice is judged against the shown value: the menu lists it, so that is what the
    // user picked from.
    const int value = Clamp(chosen - 1);
    if (value == m_Value)
        return;
    if (m_Processor != nullptr)
        m_Processor->CHANGE_PARAMETER(ParameterId(), value, true, true, true);
}

// ---- painting ------------------------------------------------------------------------------------

void HmsCont::DrawText(juce::Graphics& g, TextLayout& layout, const juce::String& text, float height,
                       juce::Rectangle<int> area, juce::Justification justification)
{
    const float fontHeight = height * m_Scale;
    // The layout is rebuilt only when the text, area, scaled height or justification changes;
    // otherwise the cached glyphs are drawn again.
    if (layout.text != text || layout.area != area || layout.height != fontHeight
        || layout.justification != justification.getFlags())
    {
        // As Graphics::drawText lays a line out, ellipsis included.
        layout.text = text;
        layout.area = area;
        layout.height = fontHeight;
        layout.justification = justification.getFlags();
        layout.glyphs.clear();
        // A text a little too long for its place is narrowed to fit rather than cut short.
        auto font = CalibriOf(fontHeight);
        const float needed = font.getStringWidthFloat(text);
        const float room = static_cast<float>(area.getWidth());
        if (needed > room && room > 0.0f)
            font.setHorizontalScale(juce::jmax(kNarrowest, room / needed));
        layout.glyphs.addCurtailedLineOfText(font, text, 0.0f, 0.0f, room, true);
        layout.glyphs.justifyGlyphs(0, layout.glyphs.getNumGlyphs(), static_cast<float>(area.getX()),
                                    static_cast<float>(area.getY()), static_cast<float>(area.getWidth()),
                                    static_cast<float>(area.getHeight()), justification);
    }
    // Empty texts and areas outside the clip are skipped, though the layout is still updated.
    if (text.isNotEmpty() && g.clipRegionIntersects(area))
        layout.glyphs.draw(g);
}

const juce::Image* HmsCont::KnobImages() const
{
    // Null without a processor, which leaves only the drawn fallbacks.
    return m_Processor != nullptr ? m_Processor->m_State.m_KnobImages : nullptr;
}

void HmsCont::paint(juce::Graphics& g)
{
    // Position and inert controls draw nothing here.
    switch (m_Kind)
    {
        case kindValueBox:
            PaintValueBox(g);
            break;
        case kindLedSwitch:
            g.setColour(juce::Colours::black);
            // This LED is placed at 4, 4 without scaling; values other than 0 and 1 draw no LED.
            if (m_Value == 0 || m_Value == 1)
                PaintLed(g, 4, 4, m_Value, false);
            if (m_Value == 1)
                PaintGlow(g, 0, 0, 28, 20);
            g.setColour(juce::Colours::white);
            // The caption runs from right of the LED to the control's right edge.
            DrawText(g, m_CaptionLayout, m_Name, 12.0f,
                     { Scaled(32), 0, Scaled(static_cast<float>(m_Width)) - Scaled(32), Scaled(static_cast<float>(m_Height)) },
                     juce::Justification::left);
            break;
        case kindKnob:
            PaintKnob(g);
            break;
        case kindThreeState:
            // Values outside 0-2 draw nothing at all.
            if (m_Value < 0 || m_Value > 2)
                break;
            g.setColour(juce::Colours::black);
            // Two LEDs, 40 scaled pixels apart: value 1 lights the left one and value 2 the right
            // one.
            PaintLed(g, 0, 0, m_Value == 1 ? 1 : 0, true);
            PaintLed(g, 40, 0, m_Value == 2 ? 1 : 0, true);
            if (m_Value == 1)
                PaintGlow(g, 0, 0, 28, 20);
            else if (m_Value == 2)
                PaintGlow(g, 36, 0, 28, 20);
            break;
        case kindCentredLed:
        {
            // Matches the hit span in mouseDown; the glow starts 4 pixels before the LED and is 28
            // wide.
            const int h = (m_Width - 20) / 2;
            g.setColour(juce::Colours::black);
            if (m_Value == 0 || m_Value == 1)
                PaintLed(g, h, 0, m_Value, true);
            if (m_Value == 1)
                PaintGlow(g, h - 4, 0, 28, 16);
            g.setColour(juce::Colours::white);
            DrawText(g, m_CaptionLayout, m_Name, 12.0f,
                     { 0, Scaled(10), Scaled(static_cast<float>(m_Width)), Scaled(static_cast<float>(m_Height)) },
                     juce::Justification::centred);
            break;
        }
        default:
            break;
    }
}

void HmsCont::PaintValueBox(juce::Graphics& g)
{
    const int w = m_Width;
    g.setColour(juce::Colours::black);
    if (m_LabelBoxL.isValid() && m_LabelBoxR.isValid() && m_LableGlass.isValid())
    {
        // Three layers: the left box at 200 wide, the 14-pixel right cap at w - 14, and the glass
        // stretched from a 100 × 17 source to the full width.
        ScaledImageCache::draw(g, m_LabelBoxL, 0, 0, Scaled(200), Scaled(18), 0, 0, 200, 18);
        ScaledImageCache::draw(g, m_LabelBoxR, Scaled(static_cast<float>(w - 14)), 0, Scaled(14), Scaled(18), 0, 0, 14, 18);
        ScaledImageCache::draw(g, m_LableGlass, 0, 0, Scaled(static_cast<float>(w)), Scaled(18), 0, 0, 100, 17);
    }
    else
    {
        // Without the box images: a plain dark box, so the value stays readable.
        const juce::Rectangle<float> box(0.0f, 0.0f, static_cast<float>(Scaled(static_cast<float>(w))),
                                         static_cast<float>(Scaled(18)));
        g.setColour(juce::Colour(0xFF14181B));
        g.fillRoundedRectangle(box, 3.0f * m_Scale);
        g.setColour(juce::Colour(0xFF4A5258));
        g.drawRoundedRectangle(box.reduced(0.5f), 3.0f * m_Scale, 1.0f);
    }
    g.setColour(juce::Colour(0xFFB6FFFD));
    DrawText(g, m_ValueLayout, m_ValueText, 12.0f, { 0, 0, Scaled(static_cast<float>(w)), Scaled(20) },
             juce::Justification::centred);
    g.setColour(juce::Colours::white);
    DrawText(g, m_CaptionLayout, m_Name, 12.0f,
             { 0, Scaled(8), Scaled(static_cast<float>(w)), Scaled(static_cast<float>(m_Height)) },
             juce::Justification::centred);
}

void HmsCont::PaintLed(juce::Graphics& g, int x, int y, int state, bool scaledPosition)
{
    // Unscaled positions are used as given, in pixels.
    const int dx = scaledPosition ? Scaled(static_cast<float>(x)) : x;
    const int dy = scaledPosition ? Scaled(static_cast<float>(y)) : y;
    // Any state but 1 shows unlit; the strip holds two 20 × 12 cells side by side, unlit first.
    const int lit = state == 1 ? 1 : 0;
    if (m_Led.isValid())
    {
        ScaledImageCache::draw(g, m_Led, dx, dy, Scaled(20), Scaled(12), lit * 20, 0, 20, 12);
        return;
    }
    const juce::Rectangle<float> led(static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(Scaled(20)),
                                     static_cast<float>(Scaled(12)));
    g.setColour(lit ? juce::Colour(0xFFFF4A3A) : juce::Colour(0xFF4A1E1A));
    g.fillRoundedRectangle(led.reduced(2.0f * m_Scale), 2.0f * m_Scale);
    g.setColour(juce::Colours::black);
}

void HmsCont::PaintGlow(juce::Graphics& g, int x, int y, int w, int h)
{
    g.setColour(juce::Colour(0x33814141));
    g.fillEllipse(static_cast<float>(Scaled(static_cast<float>(x))), static_cast<float>(Scaled(static_cast<float>(y))),
                  static_cast<float>(Scaled(static_cast<float>(w))), static_cast<float>(Scaled(static_cast<float>(h))));
    g.setColour(juce::Colours::black);
}

void HmsCont::PaintKnob(juce::Graphics& g)
{
    const int w = m_Width;
    const int h = m_Height;
    const juce::Image* images = KnobImages();

    // The background appears only for styles 0-2 with a loaded image.
    if (images != nullptr && m_KnobStyle >= 0 && m_KnobStyle < 3)
    {
        const auto& bg = kBackgrounds[m_KnobStyle];
        const juce::Image& image = images[bg.image];
        if (image.isValid())
        {
            g.setColour(juce::Colour(0xBB000000));
            // Centred over the control: a width of 70 with style 0 (50 wide) starts at 10 before
            // scaling.
            ScaledImageCache::draw(g, image, Scaled(static_cast<float>((w - bg.sw) / 2)), 0, Scaled(static_cast<float>(bg.sw)),
                        Scaled(static_cast<float>(bg.sh)), bg.sx, bg.sy, bg.sw, bg.sh);
        }
    }

    // For a width of 70, c = 16, and the shadow sits at 23, 15 before scaling.
    const int c = (w - 38) / 2;
    g.setColour(juce::Colours::black);
    // The shadow disc under the knob, filled once per size rather than for every knob of a panel.
    if (const auto shadow = ScaledImageCache::disc(Scaled(30), juce::Colour(0x88000000)); shadow.isValid())
        g.drawImageAt(shadow, Scaled(static_cast<float>(c + 7)), Scaled(15));

    const int frame = juce::jlimit(0, kFrames - 1, m_Frame);
    g.setColour(juce::Colours::black);
    if (images != nullptr && images[kFilmStrip].isValid())
    {
        ScaledImageCache::draw(g, images[kFilmStrip], Scaled(static_cast<float>(c)), Scaled(8), Scaled(kFrameSize), Scaled(kFrameSize),
                    FrameX(frame), 0, kFrameSize, kFrameSize);
    }
    else
    {
        // Without the film strip: a plain disc whose pointer turns with the frame over 300 degrees.
        const float cx = (static_cast<float>(c) + 22.0f) * m_Scale;
        const float cy = 30.0f * m_Scale;
        const float r = 17.0f * m_Scale;
        g.setColour(juce::Colour(0xFF2B2F33));
        g.fillEllipse(cx - r, cy - r, 2 * r, 2 * r);
        g.setColour(juce::Colour(0xFF5C6368));
        g.drawEllipse(cx - r, cy - r, 2 * r, 2 * r, 1.0f);
        // Frame 0 points at -150 degrees, frame 30 straight up and frame 60 at +150; y is
        // subtracted because screen y grows downward.
        const float angle = juce::degreesToRadians(-150.0f + 300.0f * static_cast<float>(frame) / 60.0f);
        g.setColour(juce::Colours::white);
        g.drawLine(cx + 0.35f * r * std::sin(angle), cy - 0.35f * r * std::cos(angle), cx + 0.9f * r * std::sin(angle),
                   cy - 0.9f * r * std::cos(angle), 2.0f * m_Scale);
    }

    g.setColour(juce::Colours::white);
    // The value text sits 2 pixels left of the caption's area and 10 pixels above it.
    DrawText(g, m_ValueLayout, m_ValueText, 11.0f,
             { Scaled(-2), Scaled(16), Scaled(static_cast<float>(w)), Scaled(static_cast<float>(h)) },
             juce::Justification::centred);
    DrawText(g, m_CaptionLayout, m_Name, 12.0f,
             { 0, Scaled(26), Scaled(static_cast<float>(w)), Scaled(static_cast<float>(h)) },
             juce::Justification::centred);
}
