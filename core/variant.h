// decore::gis_variant_t: the value that travels between all layers, a tagged
// union of the 17 alternatives of its type list (the type code is the
// position in the list). A variant is a pointer to the static table of its
// alternative, whose first field is the type code, and the value itself in
// place: it never allocates for itself.
//
// Assignment keeps the old value when the copy throws: a copy that may throw
// is built in full in a fresh variant before the old value is destroyed, and
// its bytes are then moved in. (A variant of the same alternative is assigned
// through the value's own assignment.) Every alternative must therefore be
// relocatable by a plain byte copy, and none may throw from its destructor.
//
// A shape that does not fit its byte size is refused (shp_t::checkRecord).
// Typed access to another alternative throws std::runtime_error; GetPtr and
// IsNull give null instead. Everything else reads a value through a cyclic
// visitor with one Visit per alternative (VariantVisitor below,
// core/variant_visitors.h, core/variant_compare.h).
#pragma once

#include <loki/Sequence.h>
#include <loki/Visitor.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "core/bbox.h"
#include "core/blob.h"
#include "core/datetime.h"
#include "core/guid.h"
#include "core/ref_ptr.h"
#include "core/shp.h"
#include "core/str.h"

namespace decore {

class shape_arrays_t;

// The null value.
struct NullVariantType {};

// A host object behind a wrapper alternative: it counts its own references
// and hands out what it holds.
template <typename Held>
class IWrappedObject {
 public:
  virtual void addRef() = 0;
  virtual void release() = 0;
  virtual Held get() = 0;

 protected:
  ~IWrappedObject() = default;
};

// A host text object.
struct StringWrapper {
  gpzef::RefPtr<IWrappedObject<const WCHAR*>> object;
  const WCHAR* get() const { return object->get(); }
};

// A host shape object; what it holds are its shape arrays.
struct ShapeWrapper {
  gpzef::RefPtr<IWrappedObject<shape_arrays_t*>> object;
  shape_arrays_t* get() const { return object->get(); }
};

// An aggregate-shape record. Only its second word is read: it identifies
// and orders the aggregate.
struct ShapeAggregateWrapper {
  std::uint32_t head = 0;
  std::uint32_t key = 0;
};

template <typename... T>
struct variant_alternatives_t {
  using TypeList = typename Loki::Seq<T...>::Type;
  static constexpr std::size_t count = sizeof...(T);
  static constexpr std::size_t size = std::max({sizeof(T)...});
  static constexpr std::size_t alignment = std::max({alignof(T)...});
};

// In type-code order.
using gis_variant_alternatives_t = variant_alternatives_t<NullVariantType, short, int, float, double, StringWrapper,
                                                          ShapeWrapper, ShapeAggregateWrapper, extent_t, str_t, blob_t,
                                                          std::int64_t, std::tm, shp_t, guid_t, datetime_t, bbox_t>;

template <typename T>
concept VariantAlternative = Loki::TL::IndexOf<gis_variant_alternatives_t::TypeList, T>::value >= 0;

class gis_variant_t {
  using Alternatives = gis_variant_alternatives_t;

 public:
  using TypeList = Alternatives::TypeList;
  // One Visit(const T&) per alternative.
  using Visitor = Loki::Visitor<TypeList, void, true>;

  template <typename T>
  static constexpr int typeCode = Loki::TL::IndexOf<TypeList, T>::value;

  struct TypeTable {
    std::uint32_t typeCode;
    // Copying cannot throw, so assignment may destroy first and copy after.
    bool nothrowCopy;
    const std::type_info& (*typeInfo)();
    void (*destroy)(gis_variant_t& variant);
    // Copy-constructs into the target's raw storage and gives the target
    // the source's table.
    void (*cloneInto)(const gis_variant_t& source, gis_variant_t& target);
    // Both hold this alternative.
    void (*assign)(const gis_variant_t& source, gis_variant_t& target);
    void (*accept)(const gis_variant_t& variant, Visitor& visitor);
  };

  class IsEqualVisitor;
  class LessVisitor;
  template <typename Table>
  class rowLess;

  gis_variant_t() noexcept : table_(&kTables[0]) {}
  gis_variant_t(const gis_variant_t& source) { source.table_->cloneInto(source, *this); }
  // A shape is checked against its byte size on the way in (the way records
  // from outside reach the system), so that no reader runs past it.
  template <VariantAlternative T>
  gis_variant_t(const T& value) {
    if constexpr (std::is_same_v<T, shp_t>) value.checkRecord();
    ::new (storage_) T(value);
    table_ = &kTables[typeCode<T>];
  }
  ~gis_variant_t() { destroy(); }

  // Same alternative: the value's own assignment; otherwise the old value
  // is replaced and survives when the copy throws.
  gis_variant_t& operator=(const gis_variant_t& source) { return assign(source); }
  gis_variant_t& assign(const gis_variant_t& source);
  // Always builds the new value before the old one goes, also when the
  // variant already holds T.
  template <VariantAlternative T>
  gis_variant_t& operator=(const T& value) {
    return assign(value);
  }
  template <VariantAlternative T>
  gis_variant_t& assign(const T& value) {
    gis_variant_t fresh(value);
    takeOver(fresh);
    return *this;
  }
  void assignWithBackup(const gis_variant_t& source);
  void reset();

  int TypeIndex() const { return static_cast<int>(table_->typeCode); }
  const std::type_info& typeInfo() const { return table_->typeInfo(); }
  const NullVariantType* IsNull() const { return GetPtr<NullVariantType>(); }

  template <VariantAlternative T>
  T* GetPtr() {
    return TypeIndex() == typeCode<T> ? value<T>() : nullptr;
  }
  template <VariantAlternative T>
  const T* GetPtr() const {
    return TypeIndex() == typeCode<T> ? value<T>() : nullptr;
  }
  template <VariantAlternative T>
  T& Get() {
    if (TypeIndex() != typeCode<T>) throwInvalidType();
    return *value<T>();
  }
  template <VariantAlternative T>
  const T& Get() const {
    if (TypeIndex() != typeCode<T>) throwInvalidTypeConst();
    return *value<T>();
  }

  void Accept(Visitor& visitor) const { table_->accept(*this, visitor); }

 private:
  template <typename T>
  struct Operations;
  template <typename... T>
  static constexpr std::array<TypeTable, sizeof...(T)> makeTables(variant_alternatives_t<T...>*);

  template <typename T>
  T* value() {
    return std::launder(reinterpret_cast<T*>(storage_));
  }
  template <typename T>
  const T* value() const {
    return std::launder(reinterpret_cast<const T*>(storage_));
  }

  void destroy() noexcept { table_->destroy(*this); }
  // Destroys the held value and moves fresh's bytes in; fresh is left null.
  void takeOver(gis_variant_t& fresh) noexcept;

  [[noreturn]] static void throwInvalidType();
  [[noreturn]] static void throwInvalidTypeConst();

  static const std::array<TypeTable, Alternatives::count> kTables;

  const TypeTable* table_;
  alignas(Alternatives::alignment) unsigned char storage_[Alternatives::size];
};

// Implements every Visit of gis_variant_t::Visitor by calling the derived
// visitor's visit with the value, so a visitor declares a visit for each
// alternative it treats apart and a template visit for the rest:
//   class Sizes : public VariantVisitor<Sizes> {
//     template <typename, typename> friend class VariantVisitor;
//     void visit(const str_t& value);
//     template <typename T> void visit(const T&) {}
//   };
template <typename Derived, typename List = gis_variant_t::TypeList>
class VariantVisitor;

template <typename Derived>
class VariantVisitor<Derived, Loki::NullType> : public gis_variant_t::Visitor {};

template <typename Derived, typename Head, typename Tail>
class VariantVisitor<Derived, Loki::Typelist<Head, Tail>> : public VariantVisitor<Derived, Tail> {
 public:
  void Visit(const Head& value) final { static_cast<Derived&>(*this).visit(value); }
};

}  // namespace decore
