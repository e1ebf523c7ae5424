// gpzef::RefPtr holds one reference on an object that counts its own
// references (addRef, release; the object deletes itself when its count
// reaches 0). gpzef::dynamicCast is the type-tested down-cast from a
// generic interface to a kind-specific one; an object of another kind gives
// null. A RefPtr of one interface built or assigned from a RefPtr of another
// goes through that cast, so it is empty when the kinds do not match.
//
// A raw pointer comes in two ways: adopted (adoptRef), when its reference
// passes to the RefPtr, as a new object's first one does; or shared, when
// the RefPtr takes a reference of its own. Assignment adds the new
// object's reference before it drops the old one's.
#pragma once

namespace gpzef {

// Marks a raw pointer whose reference passes to the RefPtr: a new object's
// first one, or one that a getter added for its caller.
struct AdoptRef {};
inline constexpr AdoptRef adoptRef{};

// A pointer cast never throws: a null source and an object of another kind
// both give null.
template <typename Target, typename Source>
Target* dynamicCast(Source* source) {
  return dynamic_cast<Target*>(source);
}

template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  // Shares the object: adds a reference.
  explicit RefPtr(T* object) : object_(object) { addRef(); }
  RefPtr(T* object, AdoptRef) : object_(object) {}
  RefPtr(const RefPtr& other) : object_(other.object_) { addRef(); }
  // Takes over the other's reference and leaves it empty.
  RefPtr(RefPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  template <typename U>
  explicit RefPtr(const RefPtr<U>& other) : object_(dynamicCast<T>(other.get())) {
    addRef();
  }
  ~RefPtr() { release(); }

  RefPtr& operator=(const RefPtr& other) { return hold(other.object_); }
  RefPtr& operator=(RefPtr&& other) noexcept {
    if (this != &other) {
      T* old = object_;
      object_ = other.object_;
      other.object_ = nullptr;
      if (old) old->release();
    }
    return *this;
  }
  RefPtr& operator=(T* object) { return hold(object); }
  template <typename U>
  RefPtr& operator=(const RefPtr<U>& other) {
    return hold(dynamicCast<T>(other.get()));
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Act on the held object's count and leave the pointer as it is: a
  // reference added with addRef leaves with the raw pointer (handed to a
  // caller that releases it), and release balances such an addRef, never
  // the RefPtr's own reference, which its destructor drops.
  void addRef() const {
    if (object_) object_->addRef();
  }
  void release() const {
    if (object_) object_->release();
  }

 private:
  // The new object gains its reference before the old one loses its own:
  // the old object may hold the last reference to the new one.
  RefPtr& hold(T* object) {
    if (object == object_) return *this;
    T* old = object_;
    object_ = object;
    addRef();
    if (old) old->release();
    return *this;
  }

  T* object_ = nullptr;
};

}  // namespace gpzef
