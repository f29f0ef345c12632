#pragma once
#include <memory>
#include <string>

namespace engine {

// Common base of scene objects and components: what a Handle can point to.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) : std::enable_shared_from_this<Object>() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;
};

// A weak reference to a scene object or component. It reads as gone (null) once its target has
// been destroyed, so holding one never keeps an object alive and never dangles.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) {  // NOLINT: implicit on purpose, handles are taken from raw pointers everywhere
        if (p) {
            ptr_ = std::static_pointer_cast<T>(std::const_pointer_cast<Object>(
                static_cast<const Object*>(p)->shared_from_this()));
            raw_ = p;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : ptr_(o.Weak()), raw_(o.Alive() ? o.Get() : nullptr) {}

    // The target while it lives. Asking whether it still lives is one load; locking the weak
    // reference for the pointer would be an atomic increment and decrement, and the game reads
    // handles by the thousand every frame.
    T* Get() const { return ptr_.expired() ? nullptr : raw_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return !ptr_.expired(); }
    bool Alive() const { return !ptr_.expired(); }
    void Reset() {
        ptr_.reset();
        raw_ = nullptr;
    }
    const std::weak_ptr<T>& Weak() const { return ptr_; }
    template <class U>
    bool operator==(const Handle<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    template <class U>
    Handle<U> As() const { return Handle<U>(dynamic_cast<U*>(Get())); }

private:
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;  // meaningful only while ptr_ has not expired
};

}  // namespace engine
