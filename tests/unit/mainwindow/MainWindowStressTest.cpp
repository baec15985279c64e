#include <gtest/gtest.h>

#include "device/UpdateCode.h"
#include "mainwindow/MainComp.h"
#include "widgets/KeyBrd.h"
#include "widgets/WheelCnt.h"
#include "plugin/PluginProcessor.h"
#include "support/Wait.h"
#include "support/TempHome.h"

#include <atomic>
#include <memory>
#include <thread>

// Main windows open, drain and close on the message thread while the MIDI input and audio
// threads keep posting: no code may reach a window that has gone (AddressSanitizer and
// ThreadSanitizer watch), and the last window applies what was posted.
TEST(MainWindowStress, WindowsComeAndGoWhileOtherThreadsPost)
{
    TempHome home;
    auto processor = std::make_unique<TervixAudioProcessor>();
    auto& state = processor->m_State;

    std::atomic<bool> stop { false };
    auto poster = [&](int channel) {
        for (int i = 0; ! stop.load(); ++i)
        {
            state.Internal_UpdInt(UpdateCode::pitchBend(channel, (i & 0x7F) << 7));
            state.Internal_ControlChange(channel, 1, i & 0x7F);
            state.KeyPlayCommand(726, i % 10);
            if ((i & 0xFF) == 0)
                std::this_thread::yield();
        }
    };
    std::thread midiInput(poster, 1);
    std::thread audio(poster, 2);

    for (int round = 0; round < 40; ++round)
    {
        auto window = std::make_unique<MainComp>(processor.get());
        window->Constuct();
        // Paces the rounds only: a window's update still pending when it goes is cancelled with it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        if ((round & 1) == 0)
            window->handleAsyncUpdate();
    }

    stop = true;
    midiInput.join();
    audio.join();

    EXPECT_TRUE(state.m_UpdateListeners.isEmpty());
    EXPECT_TRUE(state.m_stateListeners.isEmpty());

    // Codes posted after the last window left were dropped; a new window starts from a queue
    // holding at most its own poll, and follows what is posted afterwards.
    auto window = std::make_unique<MainComp>(processor.get());
    window->Constuct();
    state.Internal_UpdInt(UpdateCode::pitchBend(1, 100 << 7));
    ASSERT_TRUE(Wait::posted());
    EXPECT_EQ(window->m_Keyboard->m_PitchWheel->m_Value, 100);
    EXPECT_EQ(window->m_Keyboard->m_StatusText, "OFF-LINE");
}
