#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace stage {

/// Base of every reference-counted engine object (nodes, actions, listeners).
///
/// Creation pattern, used by every class of the engine and the game:
///
///     auto* sprite = stage::make<Sprite>("icon.png");   // autoreleased
///     parent->addChild(sprite);                          // the parent retains it
///     stage::RefPtr<Sprite> kept = sprite;               // or hold it yourself
///
/// make<T>() hands back a raw pointer that stays valid until the autorelease
/// pool is drained at the end of the current frame; whoever wants it longer
/// retains it (a parent, a running action, a RefPtr). Never delete a Ref.
class Ref {
public:
    /// A new object has one reference, its creator's (make() hands it to the pool).
    Ref() = default;
    /// Shared objects are not copied.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    /// Adds one owner.
    void retain() { ++references_; }
    /// Drops one owner; the object is deleted when the last one goes.
    void release();
    /// Promises one release when the autorelease pool is next drained.
    Ref* autorelease();
    /// Number of owners, including pending autoreleases.
    int referenceCount() const { return references_; }

protected:
    virtual ~Ref() = default;

private:
    int references_ = 1;  // the creator's reference
};

/// The pool of pending autoreleases. The director drains it after every frame.
class AutoreleasePool {
public:
    /// Queues one release of `object`.
    static void add(Ref* object);
    /// Performs every queued release (objects autoreleased while draining are
    /// released in the same call).
    static void drain();
    /// Number of releases waiting.
    static std::size_t pendingCount();
    /// True when `object` has at least one release waiting.
    static bool contains(const Ref* object);
};

/// Creates a T with `new T(args...)` and autoreleases it (see Ref).
template <class T, class... Args>
T* make(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

/// Creates a T with `new T()` and calls `object->init(args...)`: when init
/// returns false the object is released and null comes back; otherwise it is
/// autoreleased like make(). For classes whose set-up can fail.
template <class T, class... Args>
T* makeInitialised(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

/// An owning pointer to a Ref: retains on copy, releases on destruction.
/// Converts to T* so it can be passed wherever a raw pointer is taken.
template <class T>
class RefPtr {
public:
    /// Holds nothing.
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    /// Retains `object` (null allowed).
    RefPtr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    /// Copies retain; moves take over the reference.
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    /// From a pointer to a derived class.
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    /// Assignment releases the old object after retaining the new one.
    RefPtr& operator=(const RefPtr& other) {
        RefPtr copy(other);
        swap(copy);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr moved(std::move(other));
        swap(moved);
        return *this;
    }
    RefPtr& operator=(T* object) {
        RefPtr copy(object);
        swap(copy);
        return *this;
    }

    /// Releases the held object (if any) and holds nothing.
    void reset() {
        T* old = object_;
        object_ = nullptr;
        if (old) old->release();
    }
    /// Exchanges the held objects without touching their counts.
    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

    /// The held object (null when none); access goes through it.
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    operator T*() const { return object_; }

private:
    T* object_ = nullptr;
};

}  // namespace stage
