/*
 * Checks that each program number splits into a bank and a slot that rebuild it, and that the
 * list, progress and host labels name that bank and count slots from one.
 */
#include <gtest/gtest.h>

#include "params/Numbering.h"

// The labels of program numbers at the edges of the user and factory banks.
TEST(Numbering, ProgramLabelsNameTheBankAndCountFromOne)
{
    struct Case
    {
        int number;
        const char* list;
        const char* progress;
        const char* host;
    };
    // Banks hold 99 programs: U1 to U4 take 0 to 395 and F1 to F4 take 396 to 791, so 551 is 155
    // past 396, one bank plus 56, read as F2 P 57.
    const Case cases[] = {
        { 0, "U1 P 1", "U1:1", "U 1: P 1 " },
        { 98, "U1 P 99", "U1:99", "U 1: P 99 " },
        { 99, "U2 P 1", "U2:1", "U 2: P 1 " },
        { 395, "U4 P 99", "U4:99", "U 4: P 99 " },
        { 396, "F1 P 1", "F1:1", "F 1: P 1 " },
        { 551, "F2 P 57", "F2:57", "F 2: P 57 " },
        { 791, "F4 P 99", "F4:99", "F 4: P 99 " },
    };
    for (const auto& c : cases)
    {
        const int bank = Numbering::bankOf(c.number);
        const int slot = Numbering::slotOf(c.number);
        EXPECT_EQ(Numbering::programNumber(bank, slot), c.number);
        EXPECT_EQ(Numbering::programLabel(bank, slot), c.list) << c.number;
        EXPECT_EQ(Numbering::progressLabel(bank, slot), c.progress) << c.number;
        EXPECT_EQ(Numbering::hostProgramPrefix(c.number), c.host) << c.number;
    }
    EXPECT_EQ(Numbering::kLastProgramNumber, 791);
    EXPECT_EQ(Numbering::kLastUserProgramNumber, 395);
}
