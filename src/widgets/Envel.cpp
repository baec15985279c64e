/*
 * Draws one envelope as a filled, outlined shape built from four values and lets three handles be
 * dragged, telling the owner through change messages whose kind sits in m_ChangeCode. PaintMeP
 * turns the values into five unscaled corner points and a scaled path, and FindControl hit-tests
 * against those points. mouseDown snapshots the shown values and reports a grab. mouseDrag moves
 * the value fields from that snapshot by pointer offset and rebuilds the outline. A release is
 * reported from a short timer. paint keeps copies of both images rescaled for the current scale.
 */
#include "widgets/Envel.h"

#include "resources/ImageSet.h"

#include <cmath>

namespace
{
// Right button or Ctrl: such a press reports kAskFlash instead of grabbing, and its drag and
// release are ignored.
bool isContextClick(const juce::MouseEvent& e) { return e.mods.isRightButtonDown() || e.mods.isCtrlDown(); }

// Values come from the device state as floats: anything outside 0-127 is drawn at the nearest end.
float shownValue(float v) { return std::isfinite(v) ? juce::jlimit(0.0f, 127.0f, std::round(v)) : 0.0f; }

// Example: a value of 30 at the press with the pointer 15 pixels away gives 30 + 10 = 40; -100
// pixels gives 30 - 67, held at 0.
float stepped(float atPress, int offset)
{
    // 1.5 pixels per step, whatever the zoom; halves cannot occur for whole-pixel offsets.
    return juce::jlimit(0.0f, 127.0f, atPress + std::round(static_cast<float>(offset) / 1.5f));
}
} // namespace

Envel::Envel(TervixAudioProcessor* processor)
    : m_Processor(processor), m_Back(ImageSet::get("envBk")), m_Glass(ImageSet::get("EnvGlass"))
{
    juce::ignoreUnused(m_Processor);
    // paint fills every pixel with fillAll, so the component can be opaque; the buffered image is
    // redrawn only when repaint is asked.
    setBufferedToImage(true);
    setOpaque(true);
    // Builds the outline from the default values so the first paint has a path; m_Scale is still 1
    // here.
    PaintMeP();
}

Envel::~Envel() { stopTimer(); }

// Zero, negative, NaN or infinite m_Scale falls back to 1, so points, path and hit boxes never
// collapse.
float Envel::scale() const { return m_Scale > 0.0f && std::isfinite(m_Scale) ? m_Scale : 1.0f; }

void Envel::PaintMeP()
{
    const float a = shownValue(m_Attack), d = shownValue(m_Decay), su = shownValue(m_Sustain),
                r = shownValue(m_Release);
    // With all four values at 30 (kStep about 0.378): x1 = 27.34 at the top, x2 = 38.68 at y
    // 58.66, x3 = 76.47 after the fixed 100-step sustain run, x4 = 87.81 back on the base.
    m_PointX[0] = kLeft;
    m_PointY[0] = kBase;
    m_PointX[1] = kLeft + a * kStep;
    m_PointY[1] = kTop;
    m_PointX[2] = m_PointX[1] + d * kStep;
    m_PointY[2] = kBase - su * kStep;
    m_PointX[3] = m_PointX[2] + 100.0f * kStep;
    m_PointY[3] = m_PointY[2];
    m_PointX[4] = m_PointX[3] + r * kStep;
    m_PointY[4] = kBase;

    // The points stay unscaled for corner() and FindControl; only the path is scaled.
    const float s = scale();
    m_Path.clear();
    m_Path.startNewSubPath(m_PointX[0] * s, m_PointY[0] * s);
    for (int i = 1; i < 5; ++i)
        m_Path.lineTo(m_PointX[i] * s, m_PointY[i] * s);
    // Closing the path runs it back along the base from the release end, which gives the shape its
    // filled area.
    m_Path.closeSubPath();
}

juce::Point<float> Envel::corner(int i) const
{
    // Out-of-range indices give the nearest end point rather than reading past the arrays.
    const int k = juce::jlimit(0, 4, i);
    return { m_PointX[k], m_PointY[k] };
}

int Envel::FindControl(int x, int y) const
{
    const float s = scale();
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Each box reaches 7 unscaled pixels beyond the handle's span on every side, with strict
    // edges; handle 1 spans the whole sustain segment from point 2 to point 3.
    auto inside = [&](float left, float right, float cy) {
        return (left - 7.0f) * s < fx && fx < (right + 7.0f) * s && (cy - 7.0f) * s < fy && fy < (cy + 7.0f) * s;
    };
    // Tested in this order, so overlapping boxes go to the first match: with sustain 0 and release
    // 0, point 4 lies on the sustain segment and the release end wins.
    if (inside(m_PointX[1], m_PointX[1], m_PointY[1]))
        return 0;
    if (inside(m_PointX[4], m_PointX[4], m_PointY[4]))
        return 2;
    if (inside(m_PointX[2], m_PointX[3], m_PointY[2]))
        return 1;
    return -1;
}

void Envel::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(FindControl(e.x, e.y) >= 0 ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
}

void Envel::mouseDown(const juce::MouseEvent& e)
{
    // Also clears m_Dragging, so a drag after this press changes nothing.
    if (isContextClick(e) || scale() < kFlashLimit)
    {
        m_Dragging = false;
        m_ChangeCode = kAskFlash;
        sendChangeMessage();
        return;
    }
    const int handle = FindControl(e.x, e.y);
    if (handle < 0)
    {
        // Nothing grabbed: a drag from here must not move the handle of an earlier press.
        m_Dragging = false;
        m_Handle = -1;
        return;
    }
    m_Handle = handle;
    m_PressX = m_LastX = e.x;
    m_PressY = m_LastY = e.y;
    // The snapshot takes values as drawn (rounded and held in 0-127), so a drag starts from what
    // the user sees.
    m_AtPress[0] = shownValue(m_Attack);
    m_AtPress[1] = shownValue(m_Decay);
    m_AtPress[2] = shownValue(m_Sustain);
    m_AtPress[3] = shownValue(m_Release);
    m_Dragging = true;
    m_ChangeCode = kGrabbed;
    sendChangeMessage();
}

void Envel::mouseDrag(const juce::MouseEvent& e)
{
    // Ignores drags after a context press, after a press that grabbed nothing, and after a
    // low-scale press.
    if (isContextClick(e) || ! m_Dragging)
        return;

    // The asked values follow the pointer from the values at the press, so the drag goes on while
    // the device's answer is on its way.
    bool changed = false;
    // A value is marked changed only when it differs, so moving within one step sends no message.
    auto ask = [&changed](float& field, float value) {
        if (field != value)
        {
            field = value;
            changed = true;
        }
    };

    if (e.x != m_LastX)
    {
        // The offset is measured from the press, not the last event, so rounding never builds up
        // over many small moves.
        const int dx = e.x - m_PressX;
        switch (m_Handle)
        {
            case 0: ask(m_Attack, stepped(m_AtPress[0], dx)); break;
            case 1: ask(m_Decay, stepped(m_AtPress[1], dx)); break;
            // Handle 2 is the release end, whose snapshot sits at index 3; index 2 holds sustain.
            case 2: ask(m_Release, stepped(m_AtPress[3], dx)); break;
            default: break;
        }
        m_LastX = e.x;
    }
    // Only the decay/sustain handle moves vertically; screen y grows downward, so moving up 6
    // pixels raises sustain by 4.
    if (m_Handle == 1 && e.y != m_LastY)
    {
        ask(m_Sustain, stepped(m_AtPress[2], m_PressY - e.y));
        m_LastY = e.y;
    }

    if (changed)
    {
        // The outline follows the drag at once; the device's answer, given back through the value
        // fields, has the last word.
        PaintMeP();
        repaint();
        m_ChangeCode = kMoved;
        sendChangeMessage();
    }
}

void Envel::mouseUp(const juce::MouseEvent& e)
{
    if (isContextClick(e))
        return;
    // kReleased goes out 100 ms after the release from timerCallback; a second release within that
    // time restarts the wait, since starting a running juce::Timer resets it.
    startTimer(100);
}

void Envel::timerCallback()
{
    // One-shot: stops first so the release is reported once.
    stopTimer();
    m_ChangeCode = kReleased;
    sendChangeMessage();
}

// Rebuilds the path, since the owner may have changed m_Scale along with the size.
void Envel::resized() { PaintMeP(); }

void Envel::paint(juce::Graphics& g)
{
    const float s = scale();
    auto px = [s](float v) { return static_cast<int>(v * s); };
    // m_ScaledFor starts at 0, which scale() never returns, so the first paint always builds the
    // scaled images.
    if (m_ScaledFor != s)
    {
        auto resized = [s, &px](const juce::Image& img) {
            if (! img.isValid() || s == 1.0f)
                return img;
            // Each side is truncated and kept at least 1 pixel; a 200-pixel-wide image at scale
            // 0.5 becomes 100.
            return img.rescaled(juce::jmax(1, px(static_cast<float>(img.getWidth()))),
                                juce::jmax(1, px(static_cast<float>(img.getHeight()))), juce::Graphics::highResamplingQuality);
        };
        m_BackScaled = resized(m_Back);
        m_GlassScaled = resized(m_Glass);
        m_ScaledFor = s;
    }

    g.fillAll(juce::Colour(0xff232323));
    // Both images are placed 4 and 5 unscaled pixels in, truncated after scaling.
    const int dx = px(4.0f), dy = px(5.0f);
    if (m_BackScaled.isValid())
    {
        g.setOpacity(1.0f);
        g.drawImageAt(m_BackScaled, dx, dy);
    }
    // A translucent fill first, then the opaque stroke on top along the same path.
    g.setColour(juce::Colour(0x66cdcdcd));
    g.fillPath(m_Path);
    g.setColour(juce::Colour(0xffcccccc));
    g.strokePath(m_Path, juce::PathStrokeType(1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    if (m_GlassScaled.isValid())
    {
        // The glass keeps its own size, scaled like the background, at a fifth of its opacity.
        g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x33)));
        g.drawImageAt(m_GlassScaled, dx, dy);
    }
}
