#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A host transport whose position, tempo and state the test sets by hand.
class RunningPlayHead : public juce::AudioPlayHead
{
public:
    explicit RunningPlayHead(bool isPlaying = true, double tempo = 120.0) : bpm(tempo), playing(isPlaying) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        // Every host gives it: JUCE's VST3 hosting asserts on each block without it.
        info.setTimeInSamples(static_cast<juce::int64>(ppq * 60.0 / bpm * sampleRate));
        info.setPpqPosition(ppq);
        info.setBpm(bpm);
        info.setIsPlaying(playing);
        return info;
    }

    double ppq = 0.0;
    double sampleRate = 48000.0;
    double bpm;
    bool playing;
};
