#include "core/sweep/worker_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace kelmo {
namespace {

// "Every core" is every core this process may run on: a batch scheduler's task or a program
// started under taskset gets only a share of the machine.
TEST(CoreCountTest, CountsTheCoresThisProcessMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  const int onOne = coreCount();
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(onOne, 1);
  EXPECT_EQ(coreCount(), CPU_COUNT(&all));
}

}  // namespace
}  // namespace kelmo
