/*
 * Holds the optional value sent with a message and remembers its kind. Senders pass plain values
 * through the implicit constructors, and receivers ask for the kind they want and get null on a
 * mismatch. Nothing is converted on reading: an int 1 is not readable as a bool or a float.
 */
#pragma once
// The argument of a named message: nothing, an int, a bool, a float, or an object.
#include <typeindex>
#include <variant>

namespace platform {

class Object;

class MessageArg {
public:
    MessageArg() = default;
    MessageArg(int v) : v_(v) {}
    MessageArg(bool v) : v_(v) {}
    MessageArg(float v) : v_(v) {}
    // Without this overload a literal such as 2.5 would be ambiguous between int, bool and float.
    MessageArg(double v) : v_(static_cast<float>(v)) {}
    MessageArg(Object* o) : v_(o) {}
    // Only the address is stored, so the value must outlive every use of the argument.
    template <class T>
    static MessageArg of(const T& value) { MessageArg a; a.v_ = Any{&value, std::type_index(typeid(T))}; return a; }

    bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
    const int* asInt() const { return std::get_if<int>(&v_); }
    const bool* asBool() const { return std::get_if<bool>(&v_); }
    const float* asFloat() const { return std::get_if<float>(&v_); }
    Object* asObject() const { auto p = std::get_if<Object*>(&v_); return p ? *p : nullptr; }
    template <class T>
    const T* asValue() const {
        auto p = std::get_if<Any>(&v_);
        // The type must match exactly; a derived type is not readable as its base.
        return p && p->type == std::type_index(typeid(T)) ? static_cast<const T*>(p->ptr) : nullptr;
    }

private:
    struct Any {
        const void* ptr;
        std::type_index type;
    };
    std::variant<std::monostate, int, bool, float, Object*, Any> v_;
};

}  // namespace platform
