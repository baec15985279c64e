/*
 * Checks that two built-in resources keep the exact byte sizes recorded for them.
 */
#include <gtest/gtest.h>
#include "resources/BuiltinData.h"

TEST(BuiltinData, HasTheirSizes)
{
    EXPECT_EQ(resource_BankFolder_basicprogram_p_pSize, 1178);
    EXPECT_EQ(resource_BankFolder_p12data_p12Size, 405876);
}
