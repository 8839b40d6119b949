#pragma once
// What the engine knows of each component and record class: its name, base, designer-set
// fields, message receivers and routines started by name.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/message.h"
#include "platform/core/routine.h"

namespace platform {

class Component;
class GameObject;
class Object;

/// Where a data file is being read; codecs report errors and defer references through it.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Records an error at the current JSON path: "expected <what>".
    virtual void Fail(std::string_view expected) = 0;
    virtual void Push(std::string_view key) = 0;
    virtual void Push(size_t index) = 0;
    virtual void Pop() = 0;
    /// Resolves `path` (object names from a root of this file) once the whole file exists; `assign`
    /// returns false when the object does not fit (an error naming `expected`).
    virtual void DeferRef(std::string path, std::function<bool(GameObject&)> assign, std::string expected) = 0;
    /// The root of a template asset ("templates/shell_ap"), loaded once; null after an error.
    virtual GameObject* Template(std::string_view asset) = 0;
    /// The file of an asset path, for codecs of generated assets.
    virtual std::string AssetFile(std::string_view asset) = 0;
};

/// Passes everything on to another context and counts the failures on the way.
class CountingLoadContext final : public LoadContext {
public:
    explicit CountingLoadContext(LoadContext& outer) : outer_(outer) {}
    int failures = 0;  ///< Fail calls seen
    void Fail(std::string_view expected) override { ++failures; outer_.Fail(expected); }
    void Push(std::string_view key) override { outer_.Push(key); }
    void Push(size_t index) override { outer_.Push(index); }
    void Pop() override { outer_.Pop(); }
    void DeferRef(std::string path, std::function<bool(GameObject&)> assign, std::string expected) override {
        outer_.DeferRef(std::move(path), std::move(assign), std::move(expected));
    }
    GameObject* Template(std::string_view asset) override { return outer_.Template(asset); }
    std::string AssetFile(std::string_view asset) override { return outer_.AssetFile(asset); }

private:
    LoadContext& outer_;
};

/// Maps objects of a copied tree to their copies; anything outside maps to itself.
class CloneContext {
public:
    virtual ~CloneContext() = default;
    virtual Object* Map(Object* original) const = 0;
};

/// Lets maps keyed by std::string be searched with a string_view without allocating.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class TypeInfo {
public:
    struct Field {
        std::string name;
        std::string expected;  // for error messages
        std::function<void(void* self, const nlohmann::json&, LoadContext&)> read;
        std::function<void(const void* from, void* to)> copy;
        std::function<void(void* self, const CloneContext&)> remap;
    };
    using Handler = std::function<bool(Component&, const MessageArg&)>;  // false: argument did not fit
    using RoutineStarter = std::function<Routine(Component&, const MessageArg&)>;

    std::string name;
    uint32_t index = 0;  ///< registration order: 0 .. TypeRegistry::Count() - 1
    std::type_index type{typeid(void)};
    std::type_index baseType{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;  // null for abstract classes and records
    std::function<void*(Component*)> self;                // Component* -> this class's pointer
    uint32_t hooks = ~0u;
    std::vector<Field> fields;
    std::unordered_map<std::string, Handler, StringHash, std::equal_to<>> messages;
    std::unordered_map<std::string, RoutineStarter, StringHash, std::equal_to<>> routines;

    const TypeInfo* base() const;
    const Field* findField(std::string_view n) const;
    const Handler* findMessage(std::string_view n) const;
    /// `registered`, if given, gets the name as the registry keeps it (valid for the program's life).
    const RoutineStarter* findRoutine(std::string_view n, std::string_view* registered = nullptr) const;
    /// Every field of this class and its bases, base first.
    void forEachField(const std::function<void(const TypeInfo&, const Field&)>& f) const;
    bool isA(const TypeInfo& other) const;
};

class TypeRegistry {
public:
    static TypeInfo& Add(std::string name, std::type_index type);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    /// How many classes are registered (each TypeInfo's index is below it).
    static size_t Count();
    /// Names of every registered component class (for error messages and tools).
    static std::vector<std::string> ComponentNames();
};

}  // namespace platform
