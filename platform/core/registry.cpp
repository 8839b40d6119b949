/*
 * Stores one record per registered class and answers questions about it along its chain of bases.
 * The table by name owns the records and the table by C++ type points at them. A base is looked up
 * by type at each step, so it may be registered after the classes derived from it.
 */
#include "platform/core/registry.h"

#include <map>

#include "platform/core/log.h"

namespace platform {

namespace {
struct Tables {
    // Records are held by pointer, so their addresses stay valid as the map grows.
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};
Tables& tables() {
    static Tables t;
    return t;
}
}  // namespace

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    auto& t = tables();
    auto it = t.byName.find(name);
    // A name already taken returns its existing record, and the type passed in is ignored.
    if (it != t.byName.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    // The size is read before the insertion, so the first class gets 0 and the third gets 2.
    info->index = static_cast<uint32_t>(t.byName.size());
    info->type = type;
    TypeInfo* raw = info.get();
    t.byName.emplace(std::move(name), std::move(info));
    t.byType[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& t = tables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& t = tables();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

size_t TypeRegistry::Count() { return tables().byName.size(); }

namespace detail {
uint32_t typeIndex(const TypeInfo& type) { return type.index; }
size_t typeCount() { return TypeRegistry::Count(); }
}  // namespace detail

std::vector<std::string> TypeRegistry::ComponentNames() {
    std::vector<std::string> v;
    // Entries without a self function are left out; the map's order makes the list sorted by name.
    for (auto& [n, info] : tables().byName) if (info->self) v.push_back(n);
    return v;
}

const TypeInfo* TypeInfo::base() const {
    // The type void marks a class without a base. A base that is not registered also gives null
    // and ends the chain.
    if (baseType == std::type_index(typeid(void))) return nullptr;
    return TypeRegistry::Find(baseType);
}

// The search runs from the class towards its bases, so a derived field hides a base field of the
// same name.
const TypeInfo::Field* TypeInfo::findField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& f : t->fields) if (f.name == n) return &f;
    return nullptr;
}

const TypeInfo::Handler* TypeInfo::findMessage(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        if (t->messages.empty()) continue;
        auto it = t->messages.find(n);
        if (it != t->messages.end()) return &it->second;
    }
    return nullptr;
}

const TypeInfo::RoutineStarter* TypeInfo::findRoutine(std::string_view n, std::string_view* registered) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        auto it = t->routines.find(n);
        if (it == t->routines.end()) continue;
        // The view refers to the map's own key, so it does not depend on the caller's string.
        if (registered) *registered = it->first;
        return &it->second;
    }
    return nullptr;
}

// The chain is gathered from derived to base and walked backwards: for C derived from B derived
// from A, the fields come as A, B, C.
void TypeInfo::forEachField(const std::function<void(const TypeInfo&, const Field&)>& f) const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& field : (*it)->fields) f(**it, field);
}

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base()) if (t == &other) return true;
    return false;
}

}  // namespace platform
