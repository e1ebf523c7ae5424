/*
 * Exercises reference counting through direct calls, RefPtr and dynamicCast. The tests build
 * objects whose destructor bumps a counter owned by the test, so it reads 0 while a reference
 * remains and 1 once the last has gone. That counter is declared before the holders and so
 * outlives the object that refers to it.
 */
#include "dataconn/ref_counter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "core/ref_ptr.h"
#include "dataconn/value_results.h"

using gpzef::adoptRef;
using gpzef::RefPtr;

namespace {

// Counts its destructions.
template <typename Base>
class Spied : public Base {
 public:
  explicit Spied(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
  ~Spied() override { ++destroyed_; }

 private:
  std::atomic<int>& destroyed_;
};

using SpiedObject = Spied<gpzef::RefCounterImpl<gpzef::IRefCounter>>;

}  // namespace

TEST(RefCounter, TheLastReleaseDestroysThroughEitherBase) {
  std::atomic<int> destroyed{0};
  auto* object = new SpiedObject(destroyed);
  // A new object already carries one reference: this makes two, and the release below leaves one.
  object->addRef();
  object->release();
  EXPECT_EQ(destroyed, 0);
  static_cast<gpzef::RefCounter*>(object)->release();
  EXPECT_EQ(destroyed, 1) << "released through the counter, destroyed whole";
}

TEST(RefCounter, CopiesAndMovesKeepTheObjectUntilTheLastHolderGoes) {
  std::atomic<int> destroyed{0};
  std::vector<RefPtr<gpzef::IRefCounter>> holders;
  {
    RefPtr<gpzef::IRefCounter> first(new SpiedObject(destroyed), adoptRef);
    RefPtr<gpzef::IRefCounter> copy(first);
    holders.push_back(std::move(first));
    holders.push_back(copy);
    holders.push_back(std::move(copy));
  }
  // Three holders and five nulls. The first erase shifts the rest down by moves and leaves two
  // references; the second removes exactly those two.
  holders.resize(8);
  holders.erase(holders.begin());
  EXPECT_EQ(destroyed, 0);
  holders.erase(holders.begin(), holders.begin() + 2);
  EXPECT_EQ(destroyed, 1) << "three references, one destruction";
}

TEST(RefCounter, CountsHoldAcrossThreads) {
  std::atomic<int> destroyed{0};
  RefPtr<gpzef::IRefCounter> shared(new SpiedObject(destroyed), adoptRef);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([held = shared] {
      for (int i = 0; i < 20000; ++i) {
        RefPtr<gpzef::IRefCounter> copy(held);
        // The move hands over the reference taken by the copy, so each turn adds and drops one. A
        // lost update among the 160000 turns could destroy the object early or keep it for good.
        RefPtr<gpzef::IRefCounter> moved(std::move(copy));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(destroyed, 0);
  shared = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(RefCounter, CastToAnotherResultKindGivesNullAndTheRightKindOneReference) {
  std::atomic<int> destroyed{0};
  RefPtr<gpzef::IResult> result(new Spied<wot_connection::CWotBoolResult>(destroyed), adoptRef);
  EXPECT_EQ(gpzef::dynamicCast<gpzef::IResultCount>(result.get()), nullptr);
  RefPtr<gpzef::IResultCount> count(result);
  EXPECT_FALSE(count);
  {
    RefPtr<gpzef::IResultBool> flag(result);
    ASSERT_TRUE(flag);
    EXPECT_FALSE(flag->getValue());
  }
  EXPECT_EQ(destroyed, 0) << "the cast's reference went, the first one stays";
  result = nullptr;
  EXPECT_EQ(destroyed, 1);
}
