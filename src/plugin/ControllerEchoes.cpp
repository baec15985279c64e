/*
 * Pairs each parameter's block delivery with the controller's through one atomic slot per index.
 * Whichever delivery arrives second finds its match, clears the slot to 0, and for the controller
 * reports an echo.
 */
#include "plugin/ControllerEchoes.h"

#include <cstddef>

void ControllerEchoes::BlockDelivered(int index, int value)
{
    if (index < 0 || index >= kParameters || value < 0)
        return;
    auto& slot = m_Unpaired[static_cast<std::size_t>(index)];
    // The controller's encoding of the same value: value 5 is stored as -6 by the controller and
    // as 6 by a block.
    int controller = -(value + 1);
    // The controller's delivery came first: the block's is its pair.
    if (! slot.compare_exchange_strong(controller, 0))
        slot.store(value + 1);
}

bool ControllerEchoes::ControllerEchoesBlock(int index, int value)
{
    if (index < 0 || index >= kParameters || value < 0)
        return false;
    auto& slot = m_Unpaired[static_cast<std::size_t>(index)];
    int block = value + 1;
    if (slot.compare_exchange_strong(block, 0))
        return true;
    slot.store(-(value + 1));
    return false;
}
