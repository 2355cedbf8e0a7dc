#include "core/sweep/task_dispatcher.h"

#include <gtest/gtest.h>

namespace kelmo {
namespace {

using Grants = std::vector<TaskDispatcher::Grant>;

Grants handOut(TaskDispatcher& dispatcher, std::size_t writerNext) {
  Grants grants;
  dispatcher.handOut(writerNext, grants);
  return grants;
}

TEST(TaskDispatcherTest, GrantsTasksInOrderToTheEarliestRequestAndWaitsForTheWriter) {
  TaskDispatcher dispatcher(2, 12, 3, 4);  // tasks 2..11, requesters 0..2, window 4
  dispatcher.want(1, 3);
  dispatcher.want(0, 2);
  dispatcher.want(2, 1);
  // The window ends at task 6: requester 0 gets one of its two, requester 2 waits behind it.
  EXPECT_EQ(handOut(dispatcher, 2), (Grants{{1, 2, 3}, {0, 5, 1}}));
  EXPECT_EQ(handOut(dispatcher, 2), Grants{}) << "the writer has not moved";
  EXPECT_EQ(handOut(dispatcher, 5), (Grants{{0, 6, 1}, {2, 7, 1}}));
  dispatcher.want(1, 5);
  EXPECT_EQ(handOut(dispatcher, 5), (Grants{{1, 8, 1}}));
  EXPECT_EQ(dispatcher.wanted(1), 4u);
  // The last tasks, then word that nothing is left, once to each who asks.
  EXPECT_EQ(handOut(dispatcher, 9), (Grants{{1, 9, 3}, {1, 12, 0}}));
  dispatcher.want(0, 1);
  EXPECT_EQ(handOut(dispatcher, 12), (Grants{{0, 12, 0}}));
  dispatcher.want(0, 1);
  dispatcher.want(7, 1);  // no such requester
  EXPECT_EQ(handOut(dispatcher, 12), Grants{});
  EXPECT_EQ(dispatcher.nextTask(), 12u);
}

TEST(TaskDispatcherTest, AnEmptySweepTellsEveryRequesterThatNothingIsLeft) {
  TaskDispatcher dispatcher(5, 5, 2, 0);
  dispatcher.want(1, 2);
  dispatcher.want(0, 1);
  EXPECT_EQ(handOut(dispatcher, 5), (Grants{{1, 5, 0}, {0, 5, 0}}));
}

}  // namespace
}  // namespace kelmo
