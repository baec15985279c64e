/*
 * Records three named changes on a RecordingCable and checks that they arrive as three calls in
 * call order. Each call keeps its id and value and carries its own flags: an edit sends and
 * notifies without ending the gesture, a commit sets all three flags, and a value taken from the
 * device only notifies.
 */
#include <gtest/gtest.h>

#include "support/ProtocolFixture.h"

// Each named change is its flag set of CHANGE_PARAMETER, and nothing else.
TEST(CableListener, NamedChangesCarryTheirFlagSets)
{
    RecordingCable cable;
    cable.EditParameter(5, 70);
    cable.CommitParameter(1024, 104);
    cable.TakeParameterFromDevice(306, 12);

    const auto calls = cable.take();
    ASSERT_EQ(calls.size(), 3u);
    const struct
    {
        int id, value;
        bool endGesture, sendToDevice, notifyUI;
    } expected[] = { { 5, 70, false, true, true }, { 1024, 104, true, true, true }, { 306, 12, false, false, true } };
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].id, expected[i].id) << i;
        EXPECT_EQ(calls[i].value, expected[i].value) << i;
        EXPECT_EQ(calls[i].endGesture, expected[i].endGesture) << i;
        EXPECT_EQ(calls[i].sendToDevice, expected[i].sendToDevice) << i;
        EXPECT_EQ(calls[i].notifyUI, expected[i].notifyUI) << i;
    }
}
