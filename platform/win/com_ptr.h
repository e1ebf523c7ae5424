// win::ComPtr: one counted reference to a COM interface, released with the
// pointer. Interfaces that carry their IID as T::iid can be asked for with
// as<T>(), which gives an empty pointer when the object lacks T.
#pragma once

#include <utility>

#include "platform/win/hresult.h"
#include "platform/win/unknown.h"

namespace win {

template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  // Takes a reference of its own.
  explicit ComPtr(T* object) noexcept : object_(object) {
    if (object_) object_->AddRef();
  }
  // Takes over the caller's reference.
  static ComPtr adopt(T* object) noexcept {
    ComPtr pointer;
    pointer.object_ = object;
    return pointer;
  }
  ComPtr(const ComPtr& other) noexcept : ComPtr(other.object_) {}
  ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ComPtr() {
    if (object_) object_->Release();
  }

  T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  // For out parameters: drops what is held first.
  T** put() noexcept {
    *this = nullptr;
    return &object_;
  }
  void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }
  // Hands the reference to the caller.
  T* detach() noexcept { return std::exchange(object_, nullptr); }

  template <class U>
  ComPtr<U> as() const {
    ComPtr<U> result;
    if (object_) object_->QueryInterface(U::iid, result.putVoid());
    return result;
  }

 private:
  T* object_ = nullptr;
};

}  // namespace win
