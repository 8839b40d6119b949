#pragma once
// Base of everything a scene holds, and the weak handle every stored reference uses.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace platform {

class Transform;
class GameObject;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return id_; }             ///< unique per process, in creation order
    bool isDestroying() const { return destroying_; }       ///< removal requested; gone at the end of the frame
    const std::shared_ptr<char>& life() const { return life_; }

protected:
    friend class Scene;
    friend class GameObject;
    std::shared_ptr<char> life_;
    uint64_t id_ = 0;
    bool destroying_ = false;
};

const std::shared_ptr<char>& lifeOf(const Object* o);
const std::shared_ptr<char>& lifeOf(const Transform* t);

/// Weak handle: reads as null once the target is destroyed. Copying allocates nothing.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) { if (p) life_ = lifeOf(p); }
    Ref(T& p) : Ref(&p) {}
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& o) : ptr_(o.rawUnchecked()), life_(o.lifeWeak()) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { ptr_ = nullptr; life_.reset(); }

    /// Same target seen as another type; null when it is not one.
    template <class U>
    Ref<U> as() const { return Ref<U>(dynamic_cast<U*>(get())); }

    T* rawUnchecked() const { return ptr_; }
    const std::weak_ptr<char>& lifeWeak() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

template <class T>
bool operator==(const T* p, const Ref<T>& r) { return r == p; }

}  // namespace platform
