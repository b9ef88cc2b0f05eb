/*
 * Checks which operation status values count as theoretical, and that the name table and the name
 * lookup agree index by index.
 */
#include <gtest/gtest.h>

#include "Commun/u_zyl_operation_status.h"

namespace tarnivo {
namespace {

TEST(OperationStatus, OnlyThePlannedStatusesAreTheoretical) {
  // The range starts below zero and ends one past osiNA, 21, so values outside the enum must
  // answer false too.
  for (int i = -1; i <= 22; ++i) {
    const bool bExpected =
        i == osiInCreation || i == osiOpen || i == osiDispatched || i == osiValidated || i == osiSending;
    EXPECT_EQ(IsTheoricOperationStatus(i), bExpected) << i;
  }
  EXPECT_EQ(osiSending, 12);
  EXPECT_EQ(osiNA, 21);
}

TEST(OperationStatus, NamesResolveBack) {
  for (std::size_t i = 0; i < TZYLOperationStatusIdNames.size(); ++i) {
    TZYLOperationStatusId status = osiNA;
    ASSERT_TRUE(TryOperationStatusIdFromName(TZYLOperationStatusIdNames[i], status));
    EXPECT_EQ(static_cast<std::size_t>(status), i);
  }
  EXPECT_EQ(TZYLOperationStatusIdNames[osiToBeDeleted], "osiToBeDeleted");
  TZYLOperationStatusId status = osiOpen;
  EXPECT_FALSE(TryOperationStatusIdFromName("osiopen", status));
  EXPECT_FALSE(TryOperationStatusIdFromName("", status));
  // Both failed lookups leave the output argument as it was.
  EXPECT_EQ(status, osiOpen);
}

}  // namespace
}  // namespace tarnivo
