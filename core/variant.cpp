/*
 * Builds one static table of functions per alternative and sends copying, assignment, destruction
 * and visiting through it. table_ and the bytes in storage_ must change together, because destroy
 * reads the bytes as the type the table names.
 */
#include "core/variant.h"

#include <cstring>
#include <stdexcept>

namespace decore {

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

template <typename T>
struct gis_variant_t::Operations {
  static const std::type_info& typeInfo() { return typeid(T); }
  static void destroy(gis_variant_t& variant) { variant.value<T>()->~T(); }
  static void cloneInto(const gis_variant_t& source, gis_variant_t& target) {
    ::new (target.storage_) T(*source.value<T>());
    // Set last, so that a copy constructor that throws leaves the target's table as it was.
    target.table_ = source.table_;
  }
  static void assign(const gis_variant_t& source, gis_variant_t& target) { *target.value<T>() = *source.value<T>(); }
  static void accept(const gis_variant_t& variant, Visitor& visitor) {
    static_cast<Loki::Visitor<T, void, true>&>(visitor).Visit(*variant.value<T>());
  }
};

// Copies of the first eight alternatives cannot throw. The later ones go
// the backup way, also those whose copies could not throw either.
template <typename... T>
constexpr std::array<gis_variant_t::TypeTable, sizeof...(T)> gis_variant_t::makeTables(variant_alternatives_t<T...>*) {
  // The flag depends on the position in the type list: codes 0 to 7 are copied in place, while
  // extent_t, code 8, already takes the backup way.
  return {{{static_cast<std::uint32_t>(typeCode<T>), typeCode<T> < 8, &Operations<T>::typeInfo, &Operations<T>::destroy,
            &Operations<T>::cloneInto, &Operations<T>::assign, &Operations<T>::accept}...}};
}

// Filled at compile time, so variants built during static initialization find their tables ready.
constinit const std::array<gis_variant_t::TypeTable, gis_variant_t::Alternatives::count> gis_variant_t::kTables =
    makeTables(static_cast<Alternatives*>(nullptr));

// ---------------------------------------------------------------------------
// Assignment
// ---------------------------------------------------------------------------

gis_variant_t& gis_variant_t::assign(const gis_variant_t& source) {
  // Self-assignment ends here too; the next branch would destroy the source before copying it.
  if (table_->typeCode == source.table_->typeCode) {
    table_->assign(source, *this);
  } else if (source.table_->nothrowCopy) {
    destroy();
    source.table_->cloneInto(source, *this);
  } else {
    assignWithBackup(source);
  }
  return *this;
}

void gis_variant_t::assignWithBackup(const gis_variant_t& source) {
  // If this copy throws, the old value has not been touched.
  gis_variant_t fresh(source);
  takeOver(fresh);
}

void gis_variant_t::reset() {
  destroy();
  table_ = &kTables[0];
}

void gis_variant_t::takeOver(gis_variant_t& fresh) noexcept {
  destroy();
  table_ = fresh.table_;
  std::memcpy(storage_, fresh.storage_, sizeof(storage_));
  // Without this, fresh's destructor would destroy the value that now lives here.
  fresh.table_ = &kTables[0];
}

// ---------------------------------------------------------------------------
// Typed access
// ---------------------------------------------------------------------------

void gis_variant_t::throwInvalidType() { throw std::runtime_error("Variant::Get() Invalid variant type"); }

void gis_variant_t::throwInvalidTypeConst() { throw std::runtime_error("Variant::Get() const Invalid variant type"); }

}  // namespace decore
