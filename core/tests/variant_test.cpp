/*
 * Checks storage, typed access, copying, visiting and failed copies of gis_variant_t over its
 * alternatives. samples builds one value per type code from 0 to 16, each with functions that
 * store and recognise it, so the fixture tests can loop over types without naming them. Fake
 * wrapped objects count references to show that copies are released. A string allocator that can
 * run dry makes a copy throw, to show that the target keeps its old value.
 */
#include "core/variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/tests/test_text.h"
#include "core/tests/variant_fakes.h"

using decore::gis_variant_t;
using decore::str_t;
using variant_test::FakeShape;
using variant_test::FakeText;

namespace {

// Calls f.template operator()<T>() for every alternative, in code order.
template <typename F, std::size_t... I>
void forEachAlternative(F&& f, std::index_sequence<I...>) {
  (f.template operator()<typename Loki::TL::TypeAt<gis_variant_t::TypeList, I>::Result>(), ...);
}
// Takes the length from the type list and makes one index per type, so a longer list is covered
// without a change here.
template <typename F>
void forEachAlternative(F&& f) {
  forEachAlternative(f, std::make_index_sequence<Loki::TL::Length<gis_variant_t::TypeList>::value>());
}

// Other exception types pass through and fail the test; the text for no exception differs from the
// expected messages, so a missing throw shows up as a mismatch.
std::string thrownText(const std::function<void()>& access) {
  try {
    access();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// One value of one alternative: how to store it and how to recognise it.
struct Sample {
  std::string name;
  int code;
  gis_variant_t variant;
  // store assigns the plain value, not a variant, and holds is false when another alternative is
  // held.
  std::function<void(gis_variant_t&)> store;
  std::function<bool(const gis_variant_t&)> holds;
};

template <typename T, typename Same>
Sample sample(std::string name, int code, const T& value, Same same) {
  return {std::move(name), code, gis_variant_t(value), [value](gis_variant_t& v) { v = value; },
          [value, same](const gis_variant_t& v) {
            const T* held = v.GetPtr<T>();
            return held && same(*held, value);
          }};
}

template <typename T>
Sample sample(std::string name, int code, const T& value) {
  return sample(std::move(name), code, value, std::equal_to<T>());
}

// 5 March 2024 at 3:00, a Tuesday. The day of the year counts from 0: 31 + 29 + 5 - 1 = 64, as
// 2024 is a leap year.
std::tm sampleTime() {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 3;
  t.tm_wday = 2;
  t.tm_yday = 64;
  return t;
}

decore::shp_t samplePoint() {
  const double xy[] = {3.5, -1.25};
  BYTE record[20] = {1};
  // The record is 4 leading bytes and two 8-byte doubles, 20 in all. memcpy is used because offset
  // 4 need not be aligned for a double.
  std::memcpy(record + 4, xy, sizeof(xy));
  decore::shp_t shape;
  shape.assignBytes(record, sizeof(record));
  return shape;
}

class VariantAlternatives : public ::testing::Test {
 protected:
  FakeText text_{u"wrapped"};
  FakeShape shape_{variant_test::shapeAddress(0)};

  std::vector<Sample> samples() {
    decore::extent_t extent;
    extent.state = decore::bbox_t::kNormal;
    extent.xmax = extent.ymax = 4;
    // State and bounds are set because holds compares with ==; in the comparison tests isEqual
    // treats two undefined boxes as different.
    decore::bbox_t box;
    box.state = decore::bbox_t::kNormal;
    box.xmin = box.ymin = box.zmin = box.mmin = 0;
    box.xmax = box.ymax = box.zmax = box.mmax = 1;
    std::vector<Sample> all;
    all.push_back(sample("null", 0, decore::NullVariantType(), [](auto&, auto&) { return true; }));
    all.push_back(sample("short", 1, short{-3}));
    all.push_back(sample("int", 2, 7));
    all.push_back(sample("float", 3, 0.25f));
    all.push_back(sample("double", 4, 1.5));
    all.push_back(
        sample("StringWrapper", 5, variant_test::wrap(text_), [](auto& a, auto& b) { return a.get() == b.get(); }));
    all.push_back(
        sample("ShapeWrapper", 6, variant_test::wrap(shape_), [](auto& a, auto& b) { return a.get() == b.get(); }));
    all.push_back(sample("ShapeAggregateWrapper", 7, decore::ShapeAggregateWrapper{1, 42},
                         [](auto& a, auto& b) { return a.key == b.key; }));
    all.push_back(sample("extent", 8, extent));
    all.push_back(sample("str", 9, str_t(u"text")));
    all.push_back(sample("blob", 10, decore::blob_t("abc", 3)));
    all.push_back(sample("int64", 11, std::int64_t{1} << 40));
    // std::tm has no == of its own, and comparing its bytes could also read padding or platform
    // fields.
    all.push_back(sample("tm", 12, sampleTime(), [](const std::tm& a, const std::tm& b) {
      return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
             a.tm_min == b.tm_min && a.tm_sec == b.tm_sec && a.tm_wday == b.tm_wday && a.tm_yday == b.tm_yday &&
             a.tm_isdst == b.tm_isdst;
    }));
    all.push_back(sample("shp", 13, samplePoint()));
    all.push_back(sample("guid", 14, decore::guid_t(GUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}})));
    all.push_back(sample("datetime", 15, decore::datetime_t(2024, 3, 5, 0, 0, 0, 0)));
    all.push_back(sample("bbox", 16, box));
    return all;
  }
};

TEST_F(VariantAlternatives, EachHoldsItsValueAndRefusesEveryOtherAccess) {
  for (Sample& s : samples()) {
    SCOPED_TRACE(s.name);
    const gis_variant_t& v = s.variant;
    EXPECT_EQ(v.TypeIndex(), s.code);
    EXPECT_TRUE(s.holds(v));
    EXPECT_EQ(v.IsNull() != nullptr, s.code == 0);
    // For each sample one type matches and the others must be refused. The two messages differ
    // because v is a const reference and s.variant is not, which picks the other overload of Get.
    forEachAlternative([&]<typename T>() {
      if (gis_variant_t::typeCode<T> == s.code) {
        EXPECT_EQ(v.typeInfo(), typeid(T));
        EXPECT_EQ(static_cast<const void*>(s.variant.GetPtr<T>()), static_cast<const void*>(&s.variant.Get<T>()));
        return;
      }
      EXPECT_EQ(v.GetPtr<T>(), nullptr);
      EXPECT_EQ(s.variant.GetPtr<T>(), nullptr);
      EXPECT_EQ(thrownText([&] { s.variant.Get<T>(); }), "Variant::Get() Invalid variant type");
      EXPECT_EQ(thrownText([&] { v.Get<T>(); }), "Variant::Get() const Invalid variant type");
    });
  }
}

TEST_F(VariantAlternatives, CopyAndEveryAssignmentTakeTheSourceValue) {
  {
    // The block destroys samples and copies before the reference counts are read below; otherwise
    // the samples' own wrappers would still count.
    std::vector<Sample> all = samples();
    for (const Sample& source : all) {
      SCOPED_TRACE("source " + source.name);
      gis_variant_t copy(source.variant);
      EXPECT_TRUE(source.holds(copy));
      // Each pair is tried, 17 by 17, including source and target of the same alternative. A new
      // target for each way of assigning keeps one result from hiding the failure of another.
      for (const Sample& target : all) {
        SCOPED_TRACE("target " + target.name);
        gis_variant_t assigned(target.variant);
        assigned = source.variant;
        EXPECT_TRUE(source.holds(assigned));
        gis_variant_t backedUp(target.variant);
        backedUp.assignWithBackup(source.variant);
        EXPECT_TRUE(source.holds(backedUp));
        gis_variant_t stored(target.variant);
        source.store(stored);
        EXPECT_TRUE(source.holds(stored));
        stored.reset();
        EXPECT_NE(stored.IsNull(), nullptr);
      }
    }
  }
  EXPECT_EQ(text_.references, 0) << "every copy released what it took";
  EXPECT_EQ(shape_.references, 0);
}

// Records which Visit ran and with which value; one override per alternative.
struct VisitRecord : gis_variant_t::Visitor {
  int code = -1;
  const void* value = nullptr;
};
template <typename List>
struct Recorder;
template <>
struct Recorder<Loki::NullType> : VisitRecord {};
// Each level overrides Visit for the head of its list and inherits the rest from the level for the
// tail, down to the plain VisitRecord at NullType. A level hides the overloads below it by name,
// but calls through Visitor are virtual and still reach them. In the body, this-> is needed
// because the base depends on a template parameter.
template <typename Head, typename Tail>
struct Recorder<Loki::Typelist<Head, Tail>> : Recorder<Tail> {
  void Visit(const Head& v) override {
    this->code = gis_variant_t::typeCode<Head>;
    this->value = &v;
  }
};

TEST_F(VariantAlternatives, AcceptCallsTheVisitOfTheHeldAlternativeWithTheStoredValue) {
  for (const Sample& s : samples()) {
    SCOPED_TRACE(s.name);
    Recorder<gis_variant_t::TypeList> recorder;
    s.variant.Accept(recorder);
    EXPECT_EQ(recorder.code, s.code);
    auto* begin = reinterpret_cast<const char*>(&s.variant);
    auto* at = static_cast<const char*>(recorder.value);
    EXPECT_TRUE(at >= begin && at < begin + sizeof(gis_variant_t)) << "the value inside the variant";
  }
}

TEST(Variant, DefaultIsNullAndResetOfNullStaysNull) {
  gis_variant_t v;
  EXPECT_EQ(v.TypeIndex(), 0);
  EXPECT_NE(v.IsNull(), nullptr);
  EXPECT_EQ(v.typeInfo(), typeid(decore::NullVariantType));
  v.reset();
  EXPECT_EQ(v.TypeIndex(), 0);
}

TEST(Variant, StoringItsOwnValueKeepsIt) {
  gis_variant_t v(str_t(u"self"));
  // The right side refers into v itself, so the old string must not be destroyed before the new
  // one is made.
  v = v.Get<str_t>();
  EXPECT_EQ(v.Get<str_t>(), u"self");
  v = v;
  EXPECT_EQ(v.Get<str_t>(), u"self");
}

TEST(Variant, ValuesArePlacedByTheirExactType) {
  EXPECT_EQ(gis_variant_t(short{1}).TypeIndex(), 1);
  EXPECT_EQ(gis_variant_t(1).TypeIndex(), 2);
  EXPECT_EQ(gis_variant_t(1.0f).TypeIndex(), 3);
  EXPECT_EQ(gis_variant_t(1.0).TypeIndex(), 4);
  EXPECT_EQ(gis_variant_t(std::int64_t{1}).TypeIndex(), 11);
  gis_variant_t v(2);
  // The held alternative changes from int to float; the value is not converted to the type held
  // before.
  v = 2.0f;
  EXPECT_EQ(v.Get<float>(), 2.0f) << "a float stays a float";
  v = decore::bbox_t();
  EXPECT_EQ(v.TypeIndex(), 16);
}

TEST(VariantShapeWrapper, CopiesHoldOneReferenceEach) {
  FakeShape shape(variant_test::shapeAddress(1));
  {
    // The temporary wrapper has released its reference by the end of the statement, leaving 1.
    gis_variant_t v(variant_test::wrap(shape));
    EXPECT_EQ(shape.references, 1);
    {
      gis_variant_t copy(v);
      EXPECT_EQ(shape.references, 2);
      gis_variant_t assigned(3);
      assigned = v;
      EXPECT_EQ(shape.references, 3);
      assigned = v;
      EXPECT_EQ(shape.references, 3) << "same alternative: the wrapper's own assignment";
      // Replacing the wrapper by an int drops its reference, so 3 becomes 2; the end of the block
      // then releases the one in copy, leaving 1.
      assigned = 4;
      EXPECT_EQ(shape.references, 2);
    }
    EXPECT_EQ(shape.references, 1);
    v.reset();
    EXPECT_EQ(shape.references, 0);
  }
  EXPECT_EQ(shape.references, 0);
}

// ---------------------------------------------------------------------------
// A copy that throws halfway
// ---------------------------------------------------------------------------

// String memory that runs out on demand.
class FailingStrMemory : public decore::mem_allocator_t {
 public:
  void* alloc(std::size_t size) override {
    if (exhausted) throw std::bad_alloc();
    return ::operator new(size);
  }
  // Works while exhausted too, so strings can still be destroyed after a failed copy.
  void free(void* pointer) override { ::operator delete(pointer); }

  bool exhausted = false;
};

class VariantFailingCopy : public ::testing::Test {
 protected:
  VariantFailingCopy() {
    // The variant's own string is kept writable, so every copy of it is a
    // deep copy that needs memory.
    deep_.Get<str_t>().getBuffer();
    // Set last, because building deep_ and making its buffer writable may need memory themselves.
    memory_.exhausted = true;
  }
  ~VariantFailingCopy() override { memory_.exhausted = false; }

  // Hooked before any string of the fixture exists and unhooked after the
  // last one is gone.
  struct Hook {
    explicit Hook(FailingStrMemory* memory) { decore::setStrAllocator(memory); }
    ~Hook() { decore::setStrAllocator(nullptr); }
  };
  // Declared before hook_ and so destroyed after it: the allocator is unhooked while it still
  // exists.
  FailingStrMemory memory_;
  Hook hook_{&memory_};
  // Unlike deep_, this string was not made writable, so text in the test below can copy it while
  // memory is exhausted.
  str_t old_{u"old"};
  gis_variant_t deep_{str_t(u"deep")};
};

TEST_F(VariantFailingCopy, EveryAssignmentLeavesTheOldValue) {
  struct Case {
    const char* name;
    std::function<void(gis_variant_t& target, const gis_variant_t& deep)> assign;
  };
  const Case cases[] = {
      {"assignment", [](gis_variant_t& t, const gis_variant_t& d) { t = d; }},
      {"assignWithBackup", [](gis_variant_t& t, const gis_variant_t& d) { t.assignWithBackup(d); }},
      {"store by value", [](gis_variant_t& t, const gis_variant_t& d) { t = d.Get<str_t>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gis_variant_t number(7);
    // The copy of the string throws; if the target gave up its value before the copy had
    // succeeded, the 7 checked next would be lost.
    EXPECT_THROW(c.assign(number, deep_), std::bad_alloc);
    EXPECT_EQ(number.Get<int>(), 7);
    gis_variant_t bytes(decore::blob_t("xyz", 3));
    EXPECT_THROW(c.assign(bytes, deep_), std::bad_alloc);
    EXPECT_EQ(bytes.Get<decore::blob_t>(), decore::blob_t("xyz", 3));
  }
  gis_variant_t text(old_);
  EXPECT_THROW(text = deep_.Get<str_t>(), std::bad_alloc) << "storing a string over a string builds it first";
  EXPECT_EQ(text.Get<str_t>(), u"old");
  // A construction has no old value to keep, so the throw is all there is to check.
  EXPECT_THROW(gis_variant_t copy(deep_), std::bad_alloc);
}

}  // namespace
