/*
 * Implements one global-parameter control and the tables it draws from. Configure copies a row of
 * kRowTable (caption, kind, place, top value) into the members and loads that kind's images, and
 * the owner then uses m_X to m_H as the bounds. Mouse, drag, menu and wheel input all end in Edit,
 * which clamps the value, writes it into the shared device state's global data and sends it. paint
 * reads the value back from that state every time and turns it into text with Main_ValDes and, for
 * knobs, into a film-strip frame with KnobFrame.
 */
#include "mainwindow/GlbCont.h"

#include <cmath>

#include "device/MidiCntrState.h"
#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"
#include "widgets/MenuRunner.h"

namespace
{
// Global parameter n goes out as NRPN 1024 + n, so row 2, MIDI Channel, is sent as 1026.
constexpr int kFirstGlobalNrpn = 1024;
constexpr int kRows = 26;
constexpr int kKnobFrameWidth = 58;
constexpr int kKnobFrameSize = 56;
// The film strip of the global rows holds frames 0-54.
constexpr int kLastKnobFrame = 54;

// One global parameter: caption, control kind, place and size in the panel, and top value;
// Configure always sets the bottom to 0.
struct Row
{
    const char* caption;
    int kind;
    int x, y, w, h;
    int max;
};

constexpr int B = GlbCont::kValueBox;
constexpr int L = GlbCont::kLed;
constexpr int K = GlbCont::kKnob;

// Indexed by parameter number. Rows 11, 21 and 24 sit at -1000, off the panel, so they exist but
// cannot be seen or clicked.
const Row kRowTable[kRows] = {
    { "Coarse", K, 44, 50, 64, 65, 24 },
    { "Fine", K, 114, 50, 64, 65, 100 },
    { "MIDI Channel:", B, 340, 50, 100, 30, 16 },
    { "MIDI Clock Mode", B, 580, 50, 100, 30, 3 },
    { "MIDI Clock Cable", B, 580, 78, 100, 30, 2 },
    { "MIDI Param Send", B, 140, 128, 100, 30, 2 },
    { "MIDI Param Recv.", B, 140, 162, 100, 30, 3 },
    { "MIDI Controller Enable", L, 410, 128, 40, 30, 1 },
    { "MIDI SysEx Enable", L, 170, 196, 40, 30, 1 },
    { "MIDI SysEx Cable", B, 140, 230, 100, 30, 2 },
    { "MIDI Out Select", B, 140, 264, 100, 30, 3 },
    { "Local Control", L, -1000, -1000, 40, 30, 1 },
    { "Audio Output", B, 340, 78, 100, 30, 1 },
    { "Pot Mode", B, 620, 128, 100, 30, 2 },
    { "Sustain Polarity", B, 620, 230, 100, 30, 1 },
    { "Sustain Mode", B, 620, 264, 100, 30, 1 },
    { "Pedal 1 Mode", B, 620, 162, 100, 30, 5 },
    { "Pedal 2 Mode", B, 620, 196, 100, 30, 5 },
    { "Pressure Enable", L, 410, 196, 40, 24, 1 },
    { "Pressure Curve", B, 380, 264, 100, 30, 3 },
    { "Velocity Curve", B, 380, 230, 100, 30, 3 },
    { "", B, -1000, -1000, 40, 30, 1 },
    { "Screen Server", L, 650, 298, 100, 30, 1 },
    { "MIDI Arp Notes", L, 410, 162, 40, 24, 1 },
    { "", B, -1000, -1000, 40, 30, 1 },
    { "Alt. Tuning Scale:", B, 140, 298, 200, 30, 16 },
};

const char* const kClockModes[] = { "Internal", "Intr with send", "External", "Ext with send" };
const char* const kClockCables[] = { "MIDI port", "USB" };
const char* const kParamSend[] = { "NRPN", "CC", "OFF" };
const char* const kParamReceive[] = { "All", "NRPN only", "CC only", "OFF" };
const char* const kSysexCables[] = { "NONE", "MIDI Port", "USB" };
const char* const kOutSelect[] = { "OFF", "MIDI", "USB", "MIDI/USB" };
const char* const kAudioOutputs[] = { "Stereo", "Mono" };
const char* const kPotModes[] = { "Relative", "Pass Thru", "Jump" };
const char* const kPolarities[] = { "Normally Open", "Normally Closed" };
const char* const kSustainModes[] = { "Sustain", "Arp Hold On/Off" };
const char* const kPedalModes[] = { "Breath CC#2", "Foot Cnt CC#4", "Expression CC#11",
                                    "Master Volume", "LP Filter", "LP Filter Half" };
const char* const kCurves[] = { "Curve 1", "Curve 2", "Curve 3", "Curve 4" };
const char* const kTunings[] = {
    "1. 12-Tone Equal Temp", "2. Harmonic Series", "3. Carlos Harmonic 12 Tone", "4. Meantone Temperament",
    "5. 1/4-Tone Equal Temp", "6. 19-Tone Equal Temp", "7. 31-Tone Equal Temp", "8. Pythagorean C",
    "9. Just Inton in A with 7-limit Tritone at D#", "10. 3-5 Lattice in A", "11. 3-7 Lattice in A",
    "12. Other Music 7-Limit Black Keys in C", "13. Dan Schmidt Pelog/Slendro", "14. Yamaha Just Major C",
    "15. Yamaha Just Minor C", "16. Harry Partch 11-limit 43 Note Just Inton", "17. Arabic 12-Tone",
};

// The entry of list at value; the plain number outside it.
template <size_t N>
juce::String fromList(const char* const (&list)[N], int value)
{
    // Values out of range, such as -1 or one past the end, show as their number instead of reading
    // outside the array.
    return value >= 0 && value < static_cast<int>(N) ? juce::String(list[value]) : juce::String(value);
}
} // namespace

GlbCont::GlbCont(MidiCntrState& state) : m_State(state) {}

GlbCont::~GlbCont() = default;

void GlbCont::Configure(int number)
{
    // A number outside the table leaves the control as it was, so a new one keeps m_Number -1.
    if (number < 0 || number >= kRows)
        return;
    const auto& row = kRowTable[number];
    m_Number = number;
    m_Min = 0;
    m_Max = row.max;
    // The range starts at 0, so the step count equals the top value; KnobFrame divides by it.
    m_Steps = row.max;
    m_Kind = row.kind;
    m_X = static_cast<float>(row.x);
    m_Y = static_cast<float>(row.y);
    m_W = static_cast<float>(row.w);
    m_H = static_cast<float>(row.h);
    switch (m_Kind)
    {
        case kKnob: m_KnobImage = ImageSet::get("knobDialX_glb"); break;
        case kLed: m_LedImage = ImageSet::get("p8_led"); break;
        default:
            m_BoxLeft = ImageSet::get("labelBoxL");
            m_BoxRight = ImageSet::get("labelBoxR");
            m_Glass = ImageSet::get("lableGlass");
            break;
    }
}

juce::String GlbCont::Caption(int number) { return number >= 0 && number < kRows ? kRowTable[number].caption : ""; }

juce::String GlbCont::Main_ValDes(int number, int value)
{
    switch (number)
    {
        // Coarse stores 0-24 and shows -12 to 12; Fine below stores 0-100 and shows -50 to 50.
        case 0: return juce::String(value - 12);
        case 1: return juce::String(value - 50);
        case 2:
            if (value == 0)
                return "ALL CHANNELS";
            if (value >= 1 && value <= 16)
                return "CHANNEL " + juce::String(value);
            // Values above 16 give empty text, which keeps them out of the mouseUp menu; negative
            // values show as numbers.
            return value > 16 ? juce::String() : juce::String(value);
        case 3: return fromList(kClockModes, value);
        case 4: return fromList(kClockCables, value);
        case 5: return fromList(kParamSend, value);
        case 6: return fromList(kParamReceive, value);
        case 9: return fromList(kSysexCables, value);
        case 10: return fromList(kOutSelect, value);
        case 12: return fromList(kAudioOutputs, value);
        case 13: return fromList(kPotModes, value);
        case 14: return fromList(kPolarities, value);
        case 15: return fromList(kSustainModes, value);
        case 16: return fromList(kPedalModes, value);
        case 19:
        case 20: return fromList(kCurves, value);
        case 25:
            // 17-19 give empty text and so no menu item; with this row's top value of 16 the menu
            // never reaches them anyway.
            if (value >= 17 && value <= 19)
                return {};
            return fromList(kTunings, value);
        default: return juce::String(value);
    }
}

int GlbCont::Value() const
{
    const auto& data = m_State.m_GlobalData;
    if (m_Number < 0 || static_cast<size_t>(m_Number) >= data.getSize())
        return 0;
    // Read as a signed byte, so a stored byte of 0x80 or more comes back negative and is shown as
    // a plain number through fromList's fallback.
    return static_cast<juce::int8>(data[m_Number]);
}

int GlbCont::KnobFrame(int v) const
{
    if (m_Steps <= 0)
        return 0;
    // Maps the value's place in the range onto 0-290, then divides by 5.35 per frame. For Coarse
    // (24 steps), 12 gives (290 - 12*290/24) / 5.35 = 27.1, frame 27, and 24 gives 54.2, rounded
    // to frame 54.
    const double frame = (290.0 - (m_Steps - (v - m_Min)) * 290.0 / m_Steps) / 5.35;
    return static_cast<int>(std::nearbyint(juce::jlimit(0.0, static_cast<double>(kLastKnobFrame), frame)));
}

void GlbCont::Edit(int value)
{
    value = juce::jlimit(m_Min, m_Max, value);
    // An unchanged value sends nothing, so a drag within one step or a wheel at a range end causes
    // no MIDI traffic.
    if (value == Value() || m_Number < 0 || static_cast<size_t>(m_Number) >= m_State.m_GlobalData.getSize())
        return;
    m_State.m_GlobalData[m_Number] = static_cast<char>(value);
    m_State.SEND_NRPN_MAIN(kFirstGlobalNrpn + m_Number, value);
    repaint();
}

// Any nonzero value counts as on, so a stored 2 switches to 0.
void GlbCont::SwitchGesture() { Edit(Value() != 0 ? 0 : 1); }

void GlbCont::mouseDown(const juce::MouseEvent& e)
{
    m_DownX = e.x;
    m_DownY = e.y;
    switch (m_Kind)
    {
        case kValueBox: m_Pressed = true; break;
        case kLed: SwitchGesture(); break;
        case kKnob:
            m_Dragging = true;
            m_DragStart = Value();
            break;
        default: break;
    }
}

void GlbCont::mouseDrag(const juce::MouseEvent& e)
{
    if (m_Kind != kKnob || ! m_Dragging)
        return;
    // Coarse (top 24) needs 15 pixels a step and Fine (top 100) needs 2. Coarse dragged 30 right
    // and 15 up gives 30/15 + 15/15 = +3 from the value at press; integer division truncates, so
    // 14 pixels move nothing.
    const int divisor = m_Max < 30 ? 15 : 2;
    // Right and up raise the value; each direction is counted in whole steps of its own.
    Edit(m_DragStart + (e.x - m_DownX) / divisor - (e.y - m_DownY) / divisor);
}

void GlbCont::mouseUp(const juce::MouseEvent&)
{
    // Read before the flags are cleared below; only a press that began on a value box opens the
    // menu.
    const bool opensMenu = m_Kind == kValueBox && m_Pressed;
    m_Dragging = false;
    m_Pressed = false;
    if (! opensMenu)
        return;

    juce::PopupMenu menu;
    // Item ids are value + 1 because PopupMenu reserves 0 for no choice, and values with empty
    // text are left out.
    for (int v = 0; v <= m_Max; ++v)
        if (const auto text = Main_ValDes(m_Number, v); text.isNotEmpty())
            menu.addItem(v + 1, text);
    if (const int chosen = MenuRunner::show(menu, this); chosen > 0)
        Edit(chosen - 1);
}

void GlbCont::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Only the wheel's direction counts: one step per event, stopped at the range ends by Edit's
    // clamp.
    if (wheel.deltaY > 0.0f)
        Edit(Value() + 1);
    else if (wheel.deltaY < 0.0f)
        Edit(Value() - 1);
}

void GlbCont::paint(juce::Graphics& g)
{
    const float s = m_Scale;
    const int w = static_cast<int>(m_W);
    const int h = static_cast<int>(m_H);
    auto sc = [s](float v) { return static_cast<int>(v * s); };
    const int v = Value();
    g.setOpacity(1.0f);

    switch (m_Kind)
    {
        case kValueBox:
            // The left cap is drawn 200 wide and the right cap overlays its end at w - 14; the
            // glass is stretched over the full width.
            g.drawImage(m_BoxLeft, 0, 0, sc(200), sc(18), 0, 0, 200, 18);
            g.drawImage(m_BoxRight, sc(static_cast<float>(w - 14)), 0, sc(14), sc(18), 0, 0, 14, 18);
            g.drawImage(m_Glass, 0, 0, sc(static_cast<float>(w)), sc(18), 0, 0, 100, 17);
            g.setFont(HmsFont::get("Calibri", 12.0f * s));
            g.setColour(juce::Colour(0xFFB6FFFD));
            g.drawText(Main_ValDes(m_Number, v), 0, 0, sc(static_cast<float>(w)), sc(20), juce::Justification::centred, true);
            break;

        case kLed:
            // Only 0 and 1 have images. 1 takes the lit half of the LED strip (source x 20) plus a
            // tinted glow, and 0 the unlit half; any other value draws nothing.
            if (v == 1)
            {
                g.drawImage(m_LedImage, 4, 4, sc(20), sc(12), 20, 0, 20, 12);
                g.setColour(juce::Colour(0x33814141));
                g.fillEllipse(0.0f, 0.0f, 28.0f * s, 20.0f * s);
            }
            else if (v == 0)
            {
                g.drawImage(m_LedImage, 4, 4, sc(20), sc(12), 0, 0, 20, 12);
            }
            break;

        case kKnob:
        {
            const int frame = KnobFrame(v);
            // Frames are 58 pixels apart in the strip but 56 wide, so frame 27 starts at source x
            // 1566; the frame is shrunk to 50 square.
            g.drawImage(m_KnobImage, sc(static_cast<float>(w / 2 - 15)), 0, sc(50), sc(50), kKnobFrameWidth * frame, 0,
                        kKnobFrameSize, kKnobFrameSize);
            g.setColour(juce::Colours::white);
            g.setFont(HmsFont::get("Calibri", 11.0f * s));
            g.drawText(Main_ValDes(m_Number, v), 0, sc(9), sc(static_cast<float>(w)), sc(static_cast<float>(h)),
                       juce::Justification::centred, true);
            g.setFont(HmsFont::get("Arial", 12.0f * s));
            g.drawText(Caption(m_Number), 0, sc(26), sc(static_cast<float>(w)), sc(static_cast<float>(h)),
                       juce::Justification::centred, true);
            break;
        }

        default: break;
    }
}

void GlbCont::paintCaption(juce::Graphics& g, int offset)
{
    const float s = m_Scale;
    g.setFont(HmsFont::get("Arial", 12.0f * s));
    g.setColour(juce::Colours::white);
    // Drawn in panel coordinates, offset pixels left of the row: MIDI Channel at x 340 with offset
    // 120 starts its caption at 220.
    g.drawText(Caption(m_Number), static_cast<int>((m_X - static_cast<float>(offset)) * s),
               static_cast<int>((m_Y + 1.0f) * s), static_cast<int>(200 * s), static_cast<int>(18 * s),
               juce::Justification::centredLeft, false);
}
