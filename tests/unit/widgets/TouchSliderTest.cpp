#include "DisplayWidgetFixture.h"

#include "support/ProcessorFixture.h"
#include "widgets/P_Pad.h"
#include "widgets/P_Slider.h"

#include <utility>

namespace
{
using Sends = std::vector<std::pair<int, int>>;

// Registered last, so called first: what the widgets hand to the cable listeners.
struct CableSpy : CableListener
{
    void CHANGE_PARAMETER(int id, int value, bool endGesture, bool sendToDevice, bool notifyUI) override
    {
        sends.emplace_back(id, value);
        EXPECT_FALSE(endGesture);
        EXPECT_TRUE(sendToDevice);
        EXPECT_TRUE(notifyUI);
    }
    Sends take()
    {
        Sends s;
        s.swap(sends);
        return s;
    }
    Sends sends;
};

class TouchSliderTest : public ProcessorFixture
{
protected:
    TouchSliderTest()
    {
        state().addCableListener(&spy);
        slider1.setSize(36, 130);
        slider2.setSize(36, 130);
        pad.setSize(90, 90);
    }
    ~TouchSliderTest() override { state().removeCableListener(&spy); }

    // What the main window does on the slider code: the shown values follow the sent ones.
    void applySentSliders()
    {
        state().m_SliderPress = state().m_SentSliders[1].load();
        state().m_Slider1 = state().m_SentSliders[0].load();
        state().m_Slider2 = state().m_SentSliders[2].load();
    }

    CableSpy spy;
    P_Slider slider1 { state(), 1 };
    P_Slider slider2 { state(), 2 };
    P_Pad pad { state() };
};
} // namespace

TEST_F(TouchSliderTest, DragSetsValueAndPressure)
{
    const struct
    {
        int x, y;
        Sends sends;
    } steps[] = {
        { 10, 0, { { 1025, 127 } } },            // very top
        { 10, -30, {} },                          // above: still 127, nothing new
        { 10, 27, { { 1025, 100 } } },
        { 20, 27, {} },                           // across the slider: pressure stays 0
        { 40, 27, { { 1027, 4 } } },              // 4 pixels past the left edge's 36
        { 40, 27, {} },
        { 200, 64, { { 1025, 63 }, { 1027, 127 } } },
        { 10, 127, { { 1025, 0 }, { 1027, 0 } } }, // row 127 and below give 0
        { 10, 400, {} },
    };
    PanelMouse mouse(slider1);
    mouse.press(10, 60);
    EXPECT_TRUE(spy.take().empty());
    for (const auto& s : steps)
    {
        mouse.dragTo(s.x, s.y);
        EXPECT_EQ(spy.take(), s.sends) << s.x << "," << s.y;
    }
}

TEST_F(TouchSliderTest, ScaledSliderReadsUnscaledRows)
{
    slider1.m_Scale = 1.5f;
    slider1.setSize(54, 195);
    PanelMouse mouse(slider1);
    mouse.press(10, 10);
    mouse.dragTo(10, 30);   // row 20
    mouse.dragTo(69, 30);   // column 46: pressure 10
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 107 }, { 1027, 10 } }));
}

TEST_F(TouchSliderTest, ReleaseSpringsBackUnlessLatched)
{
    // A click without moving sends nothing; the release then sends 0 for a value above 0.
    state().m_Slider1 = 50;
    state().m_SentSliders[0] = 50;
    PanelMouse mouse(slider1);
    mouse.press(10, 60);
    EXPECT_TRUE(spy.take().empty());
    mouse.release();
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 0 } }));

    // With the latch on the value stays and nothing is sent.
    state().m_Latch1 = 1;
    mouse.press(10, 60);
    mouse.dragTo(10, 27);
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 100 } }));
    mouse.release();
    EXPECT_TRUE(spy.take().empty());

    // Slider 2 has its own latch and id.
    PanelMouse mouse2(slider2);
    mouse2.press(10, 60);
    mouse2.dragTo(50, 27);
    EXPECT_EQ(spy.take(), (Sends{ { 1026, 100 }, { 1027, 14 } }));
    mouse2.release();
    EXPECT_EQ(spy.take(), (Sends{ { 1026, 0 }, { 1027, 0 } }));
}

TEST_F(TouchSliderTest, ShowsTheDeviceStateOnlyAndNeverStalls)
{
    openOutput();
    PanelMouse mouse(slider1);
    mouse.press(10, 60);
    mouse.dragTo(10, 27);
    // Not shown before the answer: the device state's shown value is the main window's to set.
    EXPECT_EQ(state().m_Slider1.load(), 0);
    EXPECT_EQ(state().m_SentSliders[0].load(), 100);
    // The drag goes on meanwhile, without repeating a send.
    mouse.dragTo(12, 27);
    mouse.dragTo(10, 17);
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 100 }, { 1025, 110 } }));
    // Each send is a controller on the device channel: Slider 1 is CC 14.
    EXPECT_EQ(sentBytes(), (std::vector<Bytes>{ { 0xB0, 14, 100 }, { 0xB0, 14, 110 } }));

    applySentSliders();
    EXPECT_EQ(state().m_Slider1.load(), 110);
    const auto image = render(slider1);
    // 110: squares 1-7 lit (from 89), 8 (from 101) lit, 9 (from 114) not.
    EXPECT_EQ(argbAt(image, 25, 22 + 4), 0xff800000u);
    EXPECT_NE(argbAt(image, 25, 9 + 4), 0xff800000u);
}

TEST_F(TouchSliderTest, AnotherControlsMoveIsNotSwallowed)
{
    // Slider 1 asked 100 (latched); the pad then moved Slider 1 to 0. Dragging the slider back to
    // 100 must send 100 again, also before the main window has shown the pad's value.
    state().m_Latch1 = 1;
    PanelMouse mouse(slider1), padMouse(pad);
    mouse.press(10, 60);
    mouse.dragTo(10, 27);
    mouse.release();
    padMouse.press(40, 40);
    padMouse.dragTo(40, 88);
    padMouse.release();
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 100 }, { 1025, 0 }, { 1026, 58 }, { 1026, 0 } }));
    mouse.press(10, 60);
    mouse.dragTo(10, 27);
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 100 } }));

    // And the other way: the pad after the slider.
    mouse.release();
    padMouse.press(40, 40);
    padMouse.dragTo(40, 88);
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 0 }, { 1026, 58 } }));
}

TEST_F(TouchSliderTest, ColumnsLightByThreshold)
{
    const struct
    {
        int value;
        int litSquares;
    } cases[] = { { 0, 0 }, { 1, 1 }, { 12, 1 }, { 13, 2 }, { 34, 4 }, { 64, 6 }, { 113, 8 }, { 127, 9 }, { 500, 9 }, { -4, 0 } };
    for (const float scale : { 1.0f, 1.5f })
    {
        slider1.m_Scale = scale;
        slider1.setSize(static_cast<int>(36 * scale), static_cast<int>(130 * scale));
        for (const auto& c : cases)
        {
            state().m_Slider1 = c.value;
            state().m_SliderPress = c.value;
            const auto image = render(slider1);
            for (int i = 0; i < 9; ++i)
            {
                const int y = static_cast<int>(static_cast<float>(P_Slider::kSquareTop[static_cast<size_t>(i)] + 4) * scale);
                const bool on = i < c.litSquares;
                EXPECT_EQ(argbAt(image, static_cast<int>(25 * scale), y) == 0xff800000u, on)
                    << "value " << c.value << " square " << i + 1 << " scale " << scale;
                EXPECT_EQ(argbAt(image, static_cast<int>(10 * scale), y) == 0xffa3a3a3u, on)
                    << "pressure " << c.value << " square " << i + 1 << " scale " << scale;
            }
        }
    }
}

TEST_F(TouchSliderTest, PadCornersAndRelease)
{
    PanelMouse mouse(pad);
    mouse.press(40, 40);
    mouse.dragTo(0, 0);
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 127 } }));   // 1026 was 0 already
    mouse.dragTo(88, 88);
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 0 }, { 1026, 127 } }));
    mouse.dragTo(44, 44);
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 64 }, { 1026, 64 } }));
    mouse.dragTo(-50, 300);
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 0 }, { 1026, 0 } }));
    mouse.dragTo(20, 30);
    spy.take();
    mouse.release();
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 0 }, { 1026, 0 } }));
    EXPECT_EQ(pad.m_ValueY, 0);
    EXPECT_EQ(pad.m_ValueX, 0);

    // A gesture starts from the device's values: with Slider 2 at 50, the top left corner also
    // sends 0 for 1026.
    state().m_SentSliders[2] = 50;
    mouse.press(40, 40);
    mouse.dragTo(0, 0);
    EXPECT_EQ(spy.take(), (Sends{ { 1025, 127 }, { 1026, 0 } }));

    // Latch 1 on: only Slider 2 springs back (and it is 0 already).
    state().m_Latch1 = 1;
    mouse.dragTo(30, 0);
    spy.take();
    mouse.release();
    EXPECT_EQ(spy.take(), (Sends{ { 1026, 0 } }));
    EXPECT_EQ(pad.m_ValueY, 127);
}

TEST_F(TouchSliderTest, PadDrawsTheDeviceValues)
{
    const struct
    {
        int slider1, slider2, row, column;
    } cases[] = { { 127, 0, 1, -1 }, { 1, 0, 88, -1 }, { 64, 64, 45, 45 }, { 0, 127, -1, 88 }, { 900, -3, 1, -1 } };
    for (const float scale : { 1.0f, 1.5f })
    {
        pad.m_Scale = scale;
        pad.setSize(static_cast<int>(90 * scale), static_cast<int>(90 * scale));
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.slider1 << "/" << c.slider2 << " at " << scale);
            state().m_Slider1 = c.slider1;
            state().m_Slider2 = c.slider2;
            const auto image = render(pad);
            const auto line = juce::Colour(0xffc8c8c8);
            auto px = [scale](int v) { return static_cast<int>(static_cast<float>(v) * scale); };
            if (c.row >= 0)
            {
                EXPECT_TRUE(near(image.getPixelAt(px(30), px(c.row)), line, 20));
                EXPECT_FALSE(near(image.getPixelAt(px(30), px(c.row) + 3), line, 20));
            }
            if (c.column >= 0)
            {
                EXPECT_TRUE(near(image.getPixelAt(px(c.column), px(60)), line, 20));
                EXPECT_FALSE(near(image.getPixelAt(px(c.column) + 3, px(60)), line, 20));
            }
            if (c.row < 0 && c.column < 0)
                ADD_FAILURE();
        }
    }
}
