#include "core/ref_ptr.h"

#include <gtest/gtest.h>

using gpzef::adoptRef;
using gpzef::RefPtr;

namespace {

struct ICounted {
  virtual ~ICounted() = default;
  virtual void addRef() = 0;
  virtual void release() = 0;
};
struct IQuery : ICounted {};
struct IQueryTable : IQuery {};
struct IQueryBlocks : IQuery {};

// What the test can still see of an object after it is gone.
struct Life {
  int references = 1;
  bool destroyed = false;
};

// Starts with one reference and deletes itself when the last one goes.
template <typename Interface>
class Counted : public Interface {
 public:
  explicit Counted(Life& life) : life_(life) {}
  ~Counted() override { life_.destroyed = true; }
  void addRef() override { ++life_.references; }
  void release() override {
    if (--life_.references == 0) delete this;
  }

 private:
  Life& life_;
};

TEST(RefPtr, AdoptingSharingCopyingAndDroppingBalance) {
  Life life;
  auto* object = new Counted<IQuery>(life);
  {
    RefPtr<IQuery> owner(object, adoptRef);
    EXPECT_EQ(life.references, 1);
    RefPtr<IQuery> copy(owner);
    RefPtr<IQuery> shared(object);
    EXPECT_EQ(life.references, 3);
    shared = object;
    copy = owner;
    EXPECT_EQ(life.references, 3) << "assigning the pointer already held";
    RefPtr<IQuery> empty;
    RefPtr<IQuery> emptyCopy(empty);
    copy = empty;
    EXPECT_EQ(life.references, 2);
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy.get(), nullptr);
  }
  EXPECT_TRUE(life.destroyed);
}

TEST(RefPtr, CastsGiveAnEmptyPointerForAnotherKind) {
  Life life;
  RefPtr<IQuery> query(new Counted<IQueryTable>(life), adoptRef);
  RefPtr<IQuery> none;

  RefPtr<IQueryBlocks> wrong(query);
  EXPECT_FALSE(wrong);
  EXPECT_EQ(life.references, 1) << "a failed cast touches no count";
  RefPtr<IQueryBlocks> fromEmpty(none);
  EXPECT_FALSE(fromEmpty);

  RefPtr<IQueryTable> table(query);
  EXPECT_TRUE(table);
  EXPECT_EQ(life.references, 2);
  table = query;
  EXPECT_EQ(life.references, 2) << "cast-assigning the object already held";
  wrong = query;
  EXPECT_FALSE(wrong);
  EXPECT_EQ(life.references, 2);

  RefPtr<IQuery> back(table);
  EXPECT_EQ(back.get(), query.get());
  EXPECT_EQ(life.references, 3);
}

// The old object holds the only reference to the new one.
class Parent : public Counted<IQuery> {
 public:
  Parent(Life& life, Life& childLife) : Counted(life), child(new Counted<IQuery>(childLife), adoptRef) {}
  RefPtr<IQuery> child;
};

TEST(RefPtr, AssigningAnObjectThatOnlyTheOldOneHoldsKeepsItAlive) {
  Life parentLife, childLife;
  RefPtr<IQuery> current(new Parent(parentLife, childLife), adoptRef);
  current = static_cast<Parent*>(current.get())->child;
  EXPECT_TRUE(parentLife.destroyed);
  EXPECT_FALSE(childLife.destroyed);
  EXPECT_EQ(childLife.references, 1);
  current = nullptr;
  EXPECT_TRUE(childLife.destroyed);
}

}  // namespace
