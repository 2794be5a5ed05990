// The referrers of one instance: counts by (referrer, attribute number), inline for two pairs and in
// a table beyond, checked against a plain map through long runs of adds and removes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "platform/TaskAlloc.h"
#include "store/ToReferrerSetCv.h"
#include "support/TaskAllocFailure.h"

namespace {

typedef std::pair<ToInstCv*, std::int32_t> Pair;

// Distinct fake referrers: the set compares and hashes them, never dereferences them.
ToInstCv* Referrer(int k) {
  static char blocks[4096];
  return reinterpret_cast<ToInstCv*>(blocks + 8 * k);
}

std::map<Pair, std::int32_t> Drained(ToReferrerSetCv& set) {
  std::map<Pair, std::int32_t> seen;
  set.Drain([&](ToInstCv* referrer, std::int32_t number) { ++seen[{referrer, number}]; });
  return seen;
}

// Adds and removes at random over few and over many pairs, so that the set passes between inline and
// table and the table grows and loses pairs in every order: each step answers as the map does.
TEST(ReferrerSetTest, CountsAsAMapDoes) {
  const struct {
    const char* what;
    int referrers;
    int numbers;
    int steps;
  } cases[] = {
      {"two pairs, inline only", 2, 1, 400},
      {"a few pairs across inline and table", 3, 2, 2000},
      {"many pairs, the table grows and empties", 300, 3, 60000},
  };
  for (const auto& c : cases) {
    std::mt19937 random(7);
    ToReferrerSetCv set;
    std::map<Pair, std::int32_t> model;
    for (int step = 0; step < c.steps; ++step) {
      const Pair pair{Referrer(static_cast<int>(random() % c.referrers)), static_cast<std::int32_t>(random() % c.numbers) + 1};
      // More adds than removes in the first half, more removes in the second.
      const bool add = random() % 100 < (step < c.steps / 2 ? 65u : 35u);
      if (add) {
        const bool isNew = model[pair]++ == 0;
        ASSERT_EQ(set.Add(pair.first, pair.second), isNew) << c.what << " step " << step;
      } else {
        auto it = model.find(pair);
        const bool leaves = it != model.end() && it->second == 1;
        if (it != model.end() && --it->second == 0) model.erase(it);
        ASSERT_EQ(set.Remove(pair.first, pair.second), leaves) << c.what << " step " << step;
      }
      ASSERT_EQ(set.Size(), model.size()) << c.what << " step " << step;
      if (step % 97 == 0) {
        for (int r = 0; r < c.referrers; ++r) {
          for (std::int32_t n = 1; n <= c.numbers; ++n) {
            auto it = model.find({Referrer(r), n});
            ASSERT_EQ(set.Count(Referrer(r), n), it != model.end() ? it->second : 0) << c.what << " step " << step;
          }
        }
      }
    }
    std::map<Pair, std::int32_t> expected;
    for (const auto& entry : model) expected[entry.first] = 1;
    EXPECT_EQ(Drained(set), expected) << c.what;
    EXPECT_EQ(set.Size(), 0u) << c.what;
    EXPECT_EQ(set.Count(Referrer(0), 1), 0) << c.what;
  }
}

// What the callback adds while the set drains stays in it; the set frees its table as it empties.
TEST(ReferrerSetTest, DrainTakesEveryPairFirst) {
  const long before = platform::TaskAllocLiveBlocks();
  ToReferrerSetCv set;
  for (int k = 0; k < 20; ++k) ASSERT_TRUE(set.Add(Referrer(k), 1));
  EXPECT_GT(platform::TaskAllocLiveBlocks(), before);
  int calls = 0;
  set.Drain([&](ToInstCv* referrer, std::int32_t number) {
    ++calls;
    EXPECT_EQ(set.Count(referrer, number), 0) << "the pair is gone before the call";
    if (referrer == Referrer(3)) set.Add(Referrer(3), 2);
  });
  EXPECT_EQ(calls, 20);
  EXPECT_EQ(set.Size(), 1u);
  EXPECT_EQ(set.Count(Referrer(3), 2), 1);
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before) << "two pairs are held inline";
  EXPECT_TRUE(set.Remove(Referrer(3), 2));
  EXPECT_FALSE(set.Remove(Referrer(3), 2));
}

// A table that cannot be had or grown answers bad_alloc and leaves every count as it was.
TEST(ReferrerSetTest, FailedGrowthChangesNothing) {
  if (!support::FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  const long before = platform::TaskAllocLiveBlocks();
  int failures = 0;
  {
    ToReferrerSetCv set;
    for (int k = 0; k < 40; ++k) {
      bool failed = false;
      {
        support::FailingFrom failing(0);
        try {
          set.Add(Referrer(k), 1);
        } catch (const std::bad_alloc&) {
          failed = true;
        }
      }
      if (failed) {
        ++failures;
        EXPECT_EQ(set.Size(), static_cast<std::uint32_t>(k)) << k;
        EXPECT_EQ(set.Count(Referrer(k), 1), 0) << k;
        ASSERT_TRUE(set.Add(Referrer(k), 1)) << k;
      }
      ASSERT_TRUE(set.Add(Referrer(k), 1) == false) << k;
    }
    for (int k = 0; k < 40; ++k) ASSERT_EQ(set.Count(Referrer(k), 1), 2) << k;
  }
  EXPECT_EQ(failures, 5) << "the table is made at the third pair and doubles at the 5th, 9th, 17th and 33rd";
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
}

}  // namespace
