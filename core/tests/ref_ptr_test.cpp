/*
 * Checks that RefPtr keeps an object's reference count balanced while it is adopted, shared, cast,
 * moved and reassigned. The test objects are born with one reference, which adoptRef hands to the
 * pointer without adding another, and they delete themselves at zero. Their count and a destroyed
 * flag live outside them in a Life, so a test can read both after the deletion. Each Life is
 * declared before the pointers to its object, because their destructors may still write to it.
 */
#include "core/ref_ptr.h"

#include <gtest/gtest.h>

#include <utility>

using gpzef::adoptRef;
using gpzef::RefPtr;

namespace {

struct ICounted {
  // Virtual so that "delete this" in Counted also runs the destructor of a derived class such as
  // Parent, which drops its child there.
  virtual ~ICounted() = default;
  virtual void addRef() = 0;
  virtual void release() = 0;
};
struct IQuery : ICounted {};
// A sibling of IQueryBlocks: an object of one kind, held as IQuery, can't be cast to the other.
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
  // Not owned; it must outlive the object, whose destructor still writes to it.
  Life& life_;
};

TEST(RefPtr, AdoptingSharingCopyingAndDroppingBalance) {
  Life life;
  auto* object = new Counted<IQuery>(life);
  {
    RefPtr<IQuery> owner(object, adoptRef);
    EXPECT_EQ(life.references, 1);
    RefPtr<IQuery> copy(owner);
    // Without adoptRef a raw pointer gains a reference of its own: one for owner, one for copy,
    // one for this makes three.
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
  // Leaving the block released the last two references, those of owner and shared.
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
  // The cast finds the object that table already holds, so gaining one reference and dropping one
  // leaves two.
  table = query;
  EXPECT_EQ(life.references, 2) << "cast-assigning the object already held";
  wrong = query;
  EXPECT_FALSE(wrong);
  EXPECT_EQ(life.references, 2);

  RefPtr<IQuery> back(table);
  EXPECT_EQ(back.get(), query.get());
  EXPECT_EQ(life.references, 3);
}

TEST(RefPtr, MovesPassTheReferenceOnAndLeaveTheSourceEmpty) {
  Life first, second;
  RefPtr<IQuery> a(new Counted<IQuery>(first), adoptRef);
  RefPtr<IQuery> moved(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(first.references, 1);

  RefPtr<IQuery> other(new Counted<IQuery>(second), adoptRef);
  other = std::move(moved);
  EXPECT_TRUE(second.destroyed) << "the object it held before";
  EXPECT_FALSE(moved);
  EXPECT_EQ(first.references, 1);

  // Two holders make the count 2; the move has to drop the target's old reference, which brings it
  // back to 1.
  RefPtr<IQuery> same(other);
  same = std::move(other);
  EXPECT_EQ(first.references, 1) << "two holders of one object became one";
  // The alias makes this a move of a pointer onto itself. Clearing the source after taking its
  // value would lose the object here.
  RefPtr<IQuery>& alias = same;
  same = std::move(alias);
  EXPECT_EQ(first.references, 1);
  EXPECT_TRUE(same);
  same = RefPtr<IQuery>();
  EXPECT_TRUE(first.destroyed);
}

TEST(RefPtr, AddRefAndReleaseActOnTheObjectAndKeepThePointer) {
  Life life;
  RefPtr<IQuery> owner(new Counted<IQuery>(life), adoptRef);
  // A reference added by hand belongs to no holder, so it needs the matching release below;
  // otherwise the object would outlive owner.
  owner.addRef();
  EXPECT_EQ(life.references, 2);
  IQuery* handedOut = owner.get();
  owner.release();
  EXPECT_EQ(life.references, 1);
  EXPECT_EQ(owner.get(), handedOut);
  RefPtr<IQuery> empty;
  empty.addRef();
  empty.release();
  EXPECT_FALSE(empty);
}

// The old object holds the only reference to the new one.
class Parent : public Counted<IQuery> {
 public:
  Parent(Life& life, Life& childLife) : Counted(life), child(new Counted<IQuery>(childLife), adoptRef) {}
  RefPtr<IQuery> child;
};

// The assignment has to take its reference on the child before it releases the parent, as the
// source pointer is a member of the parent. The child's count goes from 1 to 2, then back to 1
// when the parent's destructor drops its own reference.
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
