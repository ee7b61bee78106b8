#pragma once

// The one instance of a service: made on first get(), dropped by destroy(),
// and made afresh by the next get(). The service befriends this template when
// its constructor or destructor is private.
template <typename T>
class SingleInstance {
public:
    static T* get() {
        if (!slot()) slot() = new T();
        return slot();
    }

    // The instance made so far, null before get() or after destroy(): lets a late
    // callback tell whether its service is still the live one.
    static T* existing() { return slot(); }

    // Unpublished before it is deleted: what its teardown sets off finds no instance.
    static void destroy() {
        T* old = slot();
        slot() = nullptr;
        delete old;
    }

private:
    static T*& slot() {
        static T* instance = nullptr;
        return instance;
    }
};
