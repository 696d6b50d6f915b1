#pragma once
// A reference that knows whether its target still exists (missiles follow airships that
// other missiles destroy). Targets carry a life token; the reference watches it.
#include <memory>

namespace eng {

using LifeToken = std::shared_ptr<const char>;
inline LifeToken make_life_token() { return std::make_shared<const char>('\0'); }

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p, const LifeToken& token) : ptr_(p), life_(token) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.raw()), life_(other.token()) {}

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { ptr_ = nullptr; life_.reset(); }

    T* raw() const { return ptr_; }
    const std::weak_ptr<const char>& token() const { return life_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    template <class U>
    friend class Ref;
    Ref(T* p, const std::weak_ptr<const char>& w) : ptr_(p), life_(w) {}
    T* ptr_ = nullptr;
    std::weak_ptr<const char> life_;

public:
    template <class U>
    static Ref from(U* p, const std::weak_ptr<const char>& w) { return Ref(p, w); }
};

} // namespace eng
