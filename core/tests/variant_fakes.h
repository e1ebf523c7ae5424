// Host objects behind the wrapper alternatives, for tests: they count the
// references that wrappers hold on them and never delete themselves.
#pragma once

#include "core/variant.h"

namespace variant_test {

template <typename Held>
class FakeWrapped : public decore::IWrappedObject<Held> {
 public:
  explicit FakeWrapped(Held held) : held_(held) {}
  void addRef() override { ++references; }
  void release() override { --references; }
  Held get() override { return held_; }

  int references = 0;

 private:
  Held held_;
};

using FakeText = FakeWrapped<const WCHAR*>;
using FakeShape = FakeWrapped<decore::shape_arrays_t*>;

inline decore::StringWrapper wrap(FakeText& text) {
  return {gpzef::RefPtr<decore::IWrappedObject<const WCHAR*>>(&text)};
}

inline decore::ShapeWrapper wrap(FakeShape& shape) {
  return {gpzef::RefPtr<decore::IWrappedObject<decore::shape_arrays_t*>>(&shape)};
}

// Distinct, ordered addresses for shape objects that are only compared.
inline decore::shape_arrays_t* shapeAddress(int index) {
  static char slots[4];
  return reinterpret_cast<decore::shape_arrays_t*>(&slots[index]);
}

}  // namespace variant_test
