#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A host transport at 120 bpm whose position the test moves by hand.
class RunningPlayHead : public juce::AudioPlayHead
{
public:
    explicit RunningPlayHead(bool isPlaying = true) : playing(isPlaying) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition(ppq);
        info.setBpm(120.0);
        info.setIsPlaying(playing);
        return info;
    }

    double ppq = 0.0;
    bool playing;
};
