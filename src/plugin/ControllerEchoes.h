#pragma once

#include <array>
#include <atomic>

// A VST3 host built on JUCE's hosting hands a value it sets to the processor by two roads: with
// its next block, and through its controller from a timer on its message thread, which JUCE's
// wrapper passes on while the host does not play. Either may come first, and the controller's
// may come long after the block's, when a later block's program has replaced the value: taken
// then, it would set the knob back to a value the host no longer holds. Each road's delivery is
// kept until the other road's matching one pairs with it; a controller delivery that pairs with
// a block's is its echo.
class ControllerEchoes
{
public:
    static constexpr int kParameters = 624;

    // Any thread that runs a block: the block handed over value of index.
    void BlockDelivered(int index, int value);
    // Serialised, outside any block: the controller delivers value of index. True when it is the
    // echo of the last block's unpaired delivery (it is then paired, and the controller's own is
    // not kept).
    bool ControllerEchoesBlock(int index, int value);

private:
    // Per parameter: 0 none; value + 1: a block's unpaired delivery; -(value + 1): the
    // controller's.
    std::array<std::atomic<int>, kParameters> m_Unpaired {};
};
