/*
 * Checks the handle registry. A registered pointer is found only under its own kind, and release
 * runs that kind's deleter once and fails the second time. Released values are not handed out
 * again, ReleaseAllHandles clears one kind only, and a pending flag goes with its handle.
 */
#include "platform/handles.h"

#include <gtest/gtest.h>

namespace {

int deletedCount = 0;
void CountDelete(void*) { ++deletedCount; }

TEST(Handles, LiveDeadAndKinds) {
  SetHandleDeleter(HandleKind::Model, CountDelete);
  int object = 7;
  Handle h = RegisterHandle(HandleKind::Model, &object);
  ASSERT_GT(h, 0);
  EXPECT_EQ(LookupHandle(h, HandleKind::Model), &object);
  EXPECT_EQ(LookupHandle(h, HandleKind::Image), nullptr);
  EXPECT_EQ(GetHandleKind(h), HandleKind::Model);
  deletedCount = 0;
  EXPECT_TRUE(ReleaseHandle(h));
  EXPECT_EQ(deletedCount, 1);
  EXPECT_FALSE(ReleaseHandle(h));
  EXPECT_EQ(LookupHandle(h, HandleKind::Model), nullptr);
  // 0, -1 and a value never issued all read as Free and cannot be released.
  for (Handle bad : {0, -1, 123456789}) {
    EXPECT_EQ(GetHandleKind(bad), HandleKind::Free);
    EXPECT_FALSE(ReleaseHandle(bad));
  }
}

TEST(Handles, ValuesAreNotReusedAndDeleteAllByKind) {
  Handle a = RegisterHandle(HandleKind::Mask, nullptr);
  ReleaseHandle(a);
  Handle b = RegisterHandle(HandleKind::Mask, nullptr);
  EXPECT_NE(a, b);
  Handle c = RegisterHandle(HandleKind::Font, nullptr);
  ReleaseAllHandles(HandleKind::Mask);
  EXPECT_EQ(CountLiveHandles(HandleKind::Mask), 0);
  EXPECT_EQ(GetHandleKind(c), HandleKind::Font);
  SetHandlePending(c, true);
  EXPECT_TRUE(IsHandlePending(c));
  ReleaseHandle(c);
  EXPECT_FALSE(IsHandlePending(c));
}

}  // namespace
