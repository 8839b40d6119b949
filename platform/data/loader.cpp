/*
 * Turns JSON text into trees of game objects in a scene, keeping either the complete result or
 * nothing. Text is parsed to a json document, buildInto walks it with a FileLoader that collects
 * errors together with their JSON pointers, and one error is enough to destroy the roots just
 * made. A "template" key leads back through LoadTemplate, which builds the named file into the
 * engine's own template scene, caches its root and lets the loader clone it. Parsing works on its
 * arguments and the assets folder, while building shares the template cache and g_parsedAhead and
 * so belongs on the main thread.
 */
#include "platform/data/loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace platform {

using nlohmann::json;

// An empty path means the error concerns the whole file, so the middle part is dropped. With a
// path the line reads like "a.json: /objects/0/layer: expected a layer 0..31".
std::string LoadError::text() const {
    if (path.empty()) return file + ": " + message;
    return file + ": " + path + ": " + message;
}

namespace {

// Returned by reference because SetAssetsDir assigns through it. Without OSTRAK_SOURCE_DIR the
// folder is relative to the working directory.
std::string& assetsDir() {
    static std::string dir =
#ifdef OSTRAK_SOURCE_DIR
        std::string(OSTRAK_SOURCE_DIR) + "/assets";
#else
        "assets";
#endif
    return dir;
}

// A function-local static exists from its first use, so static initialisers in other translation
// units can register processors before this one's globals are ready. AddTreeProcessor keeps the
// list sorted by name.
std::vector<std::pair<std::string, TreeProcessor>>& processors() {
    static std::vector<std::pair<std::string, TreeProcessor>> p;
    return p;
}

// Roots are keyed by asset name; std::less<> lets a string_view be looked up without making a
// string. An entry whose Ref tests false counts as a miss and is overwritten by the next load.
struct TemplateCache {
    Engine* engine = nullptr;
    std::map<std::string, Ref<GameObject>, std::less<>> roots;
    std::vector<std::string> loading;  // cycle detection
};
// The cached roots live in one engine's template scene, so a change of the current engine drops
// them all. Go through this function on each use rather than keeping the reference across an
// engine change.
TemplateCache& cache() {
    static TemplateCache c;
    if (c.engine != Engine::current()) {
        c.engine = Engine::current();
        c.roots.clear();
        c.loading.clear();
    }
    return c;
}

// ReadWholeFile answers with an empty string on success and with the reason otherwise; this turns
// that into a bool. On success `why` is overwritten with an empty string.
bool readFile(const std::string& file, std::string& out, std::string* why = nullptr) {
    std::string error = ReadWholeFile(file, out);
    if (why) *why = error;
    return error.empty();
}

// Escapes one key as a JSON Pointer segment. It matters for override keys, which are paths
// themselves: "Turret/Gun" becomes "Turret~1Gun" and stays one segment. A single pass keeps the
// '~' written for a '/' from being escaped again.
std::string escapePointer(std::string_view key) {
    std::string s;
    for (char c : key) {
        if (c == '~') s += "~0";
        else if (c == '/') s += "~1";
        else s += c;
    }
    return s;
}

// checkKeys tests against this list, and its error message spells the same names out by hand, so a
// new key has to be added in both places.
const std::vector<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                              "components", "children", "template", "overrides", "persistent"};

// Serves one document. Errors are recorded and the walk carries on, so a single load can report
// several mistakes. Each Push needs its Pop on every way out, early `continue` included, or all
// later errors point to the wrong place.
class FileLoader final : public LoadContext {
public:
    FileLoader(std::string label, Scene& scene, std::vector<LoadError>& errors)
        : label_(std::move(label)), scene_(scene), errors_(errors) {}

    void Fail(std::string_view expected) override { fail("expected " + std::string(expected)); }
    void Push(std::string_view key) override { path_.push_back(escapePointer(key)); }
    void Push(size_t index) override { path_.push_back(std::to_string(index)); }
    void Pop() override { path_.pop_back(); }
    // A field may refer to an object that comes later in the file, so the assignment waits for
    // resolveRefs. The pointer is captured now because path_ has moved on by then.
    void DeferRef(std::string path, std::function<bool(GameObject&)> assign, std::string expected) override {
        refs_.push_back({std::move(path), std::move(assign), std::move(expected), pointer()});
    }
    // The template's errors go to a separate list first, so that the line naming the place in this
    // document comes before the lines from the template's own file. Passing a list also keeps
    // LoadTemplate from logging them itself.
    GameObject* Template(std::string_view asset) override {
        std::vector<LoadError> inner;
        GameObject* root = LoadTemplate(asset, &inner);
        if (!root) {
            fail("template '" + std::string(asset) + "' could not be loaded" + (inner.empty() ? "" : ":"));
            for (auto& e : inner) errors_.push_back(e);
        }
        return root;
    }
    std::string AssetFile(std::string_view asset) override { return platform::AssetFile(asset); }

    void fail(std::string message) { errors_.push_back({label_, pointer(), std::move(message)}); }
    // Segments were escaped when pushed, so joining is enough: {"objects", "0", "layer"} gives
    // "/objects/0/layer", and no segments give "", the whole document.
    std::string pointer() const {
        std::string p;
        for (auto& s : path_) p += "/" + s;
        return p;
    }
    size_t errorCount() const { return errors_.size(); }

    /// Builds every root of the document; returns the roots made.
    std::vector<GameObject*> build(const json& doc) {
        std::vector<GameObject*> made;
        if (!doc.is_object()) { fail("expected an object with \"objects\": [...]"); return made; }
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "name" && it.key() != "comment") {
                Push(it.key());
                fail("unknown key (expected \"objects\", \"name\" or \"comment\")");
                Pop();
            }
        auto objs = doc.find("objects");
        if (objs == doc.end() || !objs->is_array()) {
            Push("objects");
            fail("expected an array of objects");
            Pop();
            return made;
        }
        Push("objects");
        for (size_t i = 0; i < objs->size(); ++i) {
            Push(i);
            // A root that could not be made is skipped, but its error is on the list, and
            // buildInto then destroys the roots that did succeed.
            if (GameObject* g = buildObject((*objs)[i], nullptr)) {
                made.push_back(g);
                roots_.push_back(g);
            }
            Pop();
        }
        Pop();
        // Has to wait until roots_ is complete, since a reference in the first root may name the
        // last one.
        resolveRefs();
        return made;
    }

private:
    struct PendingRef {
        std::string path;
        std::function<bool(GameObject&)> assign;
        std::string expected;
        std::string where;
    };

    // The first segment picks a root by name and Transform::Find gets the rest: "Tank/Turret/Gun"
    // looks for root "Tank", then "Turret/Gun" below it. If several roots share the name, a bare
    // name takes the first, while a longer path tries each until one has it. Only roots of this
    // document are searched.
    GameObject* findPath(std::string_view path) const {
        if (path.empty()) return nullptr;
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (GameObject* r : roots_) {
            if (r->name() != first) continue;
            if (slash == std::string_view::npos) return r;
            if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }

    void resolveRefs() {
        for (auto& r : refs_) {
            GameObject* go = findPath(r.path);
            if (!go) {
                errors_.push_back({label_, r.where, "dangling reference: no object at path '" + r.path + "'"});
                continue;
            }
            // The object exists, but the callback may still turn it down, for instance when it
            // lacks what the field needs.
            if (!r.assign(*go))
                errors_.push_back({label_, r.where, "the object at '" + r.path + "' does not fit: expected " + r.expected});
        }
        refs_.clear();
    }

    template <class T>
    bool readField(const json& j, const char* key, T& out) {
        // The result says that the key was present, not that its value was good; a codec that
        // refuses a value reports it through this context.
        auto it = j.find(key);
        if (it == j.end()) return false;
        Push(key);
        FieldCodec<T>::read(*it, out, *this);
        Pop();
        return true;
    }

    // Range checks happen after readField has popped the key, so it is pushed again to make the
    // error point at the field.
    void refuse(const char* key, const char* expected) {
        Push(key);
        Fail(expected);
        Pop();
    }

    // Absent keys leave the object as it is. That is what lets the same function serve new
    // objects, template instances and overrides, which change just the values they name.
    void applyPose(const json& j, GameObject& go) {
        Vector3 v;
        Quaternion q;
        if (readField(j, "position", v)) {
            if (v.isFinite()) go.transform().setLocalPosition(v);
            else refuse("position", "a finite position");
        }
        if (readField(j, "rotation", q)) {
            if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) go.transform().setLocalRotation(q);
            else refuse("rotation", "finite euler angles");
        }
        if (readField(j, "scale", v)) {
            if (v.isFinite() && v.x > 0 && v.y > 0 && v.z > 0) go.transform().setLocalScale(v);
            else refuse("scale", "a scale above 0 on every axis");
        }
        std::string s;
        if (readField(j, "tag", s)) go.setTag(s);
        int layer = 0;
        if (readField(j, "layer", layer)) {
            if (layer < 0 || layer > 31) { Push("layer"); fail("expected a layer 0..31"); Pop(); }
            else go.setLayer(layer);
        }
        bool active = true;
        if (readField(j, "active", active)) go.SetActive(active);
        bool persistent = false;
        // Only true acts; writing false does not take persistence away.
        if (readField(j, "persistent", persistent) && persistent) go.DontDestroyOnLoad();
    }

    // With modifyExisting, for instances and overrides, an entry changes the first component of
    // exactly that type and adds one if there is none. Without it each entry adds a component, so
    // listing a type twice gives two.
    void readComponents(const json& list, GameObject& go, bool modifyExisting) {
        if (!list.is_array()) { fail("expected an array of components"); return; }
        for (size_t i = 0; i < list.size(); ++i) {
            Push(i);
            const json& c = list[i];
            auto type = c.is_object() ? c.find("type") : c.end();
            if (!c.is_object() || type == c.end() || !type->is_string()) {
                fail("expected a component {\"type\": \"Name\", fields...}");
                Pop();
                continue;
            }
            const std::string& tname = type->get_ref<const std::string&>();
            const TypeInfo* info = TypeRegistry::Find(tname);
            // `self` is needed below to hand the component to its fields, so a type registered
            // without it is treated as unknown.
            if (!info || !info->self) {
                Push("type");
                fail("unknown component type '" + tname + "'");
                Pop();
                Pop();
                continue;
            }
            // An abstract type is still registered, so that derived types can inherit its fields
            // through base(), but it has no create function.
            if (!info->create) {
                Push("type");
                fail("'" + tname + "' cannot be placed (abstract)");
                // Two pops: one for "type" and one for the index, because `continue` skips the pop
                // at the end of the loop.
                Pop();
                Pop();
                continue;
            }
            Component* comp = nullptr;
            if (modifyExisting)
                for (auto& existing : go.components())
                    if (existing->typeInfo() == info) { comp = existing.get(); break; }
            if (!comp) comp = go.AddComponent(info->create(), info, info->hooks);
            // nlohmann::json iterates object keys in sorted order, not in file order, so no
            // field's reader may count on another field having been read first.
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (it.key() == "type") continue;
                Push(it.key());
                if (it.key() == "enabled") {
                    bool on = true;
                    FieldCodec<bool>::read(it.value(), on, *this);
                    comp->setEnabled(on);
                    Pop();
                    continue;
                }
                const TypeInfo* owner = nullptr;
                const TypeInfo::Field* field = nullptr;
                // Searches from the concrete type towards its bases, so a derived field hides a
                // base field of the same name. The declaring type is kept as well, since read()
                // needs the component as seen by that type's self().
                for (const TypeInfo* t = info; t && !field; t = t->base())
                    for (auto& f : t->fields)
                        if (f.name == it.key()) { field = &f; owner = t; break; }
                if (!field) fail("unknown field '" + it.key() + "' of " + tname);
                else field->read(owner->self(comp), it.value(), *this);
                Pop();
            }
            Pop();
        }
    }

    // A misspelled key becomes an error here; otherwise it would be ignored and the object
    // silently built without it.
    void checkKeys(const json& j) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (auto& k : kObjectKeys) known = known || it.key() == k;
            if (!known) {
                Push(it.key());
                fail("unknown key of an object (expected one of name, tag, layer, active, position, rotation, scale, "
                     "components, children, template, overrides, persistent)");
                Pop();
            }
        }
    }

    // Children, children added by overrides and replacements all recurse through here, so this one
    // counter bounds the stack. With a limit of 256 the 257th level is refused. A template is
    // built by its own FileLoader, which starts again from 0.
    GameObject* buildObject(const json& j, Transform* parent) {
        if (!j.is_object()) { fail("expected an object"); return nullptr; }
        if (depth_ >= kMaxTreeDepth) {
            fail("objects nested deeper than " + std::to_string(kMaxTreeDepth) + " levels");
            return nullptr;
        }
        ++depth_;
        GameObject* go = buildObjectBody(j, parent);
        --depth_;
        return go;
    }

    // The order matters: create or clone, then name and pose, components, overrides, and own
    // children last. Null comes back only if no object could be made; after other errors the
    // flawed object stays in the tree until buildInto removes its root.
    GameObject* buildObjectBody(const json& j, Transform* parent) {
        checkKeys(j);
        GameObject* go = nullptr;
        if (auto t = j.find("template"); t != j.end()) {
            if (!t->is_string()) {
                Push("template");
                fail("expected a template asset name");
                Pop();
                return nullptr;
            }
            Push("template");
            GameObject* root = Template(t->get<std::string>());
            Pop();
            if (!root) return nullptr;
            // The cached template root stays untouched; everything below changes the clone.
            go = CloneInto(scene_, *root, parent);
        } else {
            std::string name = "GameObject";
            readField(j, "name", name);
            go = scene_.CreateGameObject(name, parent);
        }
        std::string name;
        if (readField(j, "name", name)) go->setName(name);
        applyPose(j, *go);
        bool isInstance = j.contains("template");
        if (auto c = j.find("components"); c != j.end()) {
            Push("components");
            readComponents(*c, *go, isInstance);
            Pop();
        }
        // Overrides run before this object's own children exist, so paths are matched against the
        // template's content. Keys come sorted, "Turret" before "Turret/Gun", so a path below a
        // replaced child that kept its name is looked up in the replacement.
        if (auto o = j.find("overrides"); o != j.end()) {
            Push("overrides");
            if (!o->is_object()) fail("expected an object of \"path/in/template\": {changes}");
            else
                for (auto it = o->begin(); it != o->end(); ++it) {
                    Push(it.key());
                    Transform* t = go->transform().Find(it.key());
                    if (!t) fail("no object at path '" + it.key() + "' in the template");
                    else if (!it.value().is_object()) fail("expected an object of changes");
                    else if (it.value().contains("template")) replaceChild(it.value(), *t, *go);
                    else {
                        applyPose(it.value(), t->gameObject());
                        if (auto c = it.value().find("components"); c != it.value().end()) {
                            Push("components");
                            readComponents(*c, t->gameObject(), true);
                            Pop();
                        }
                        if (auto ch = it.value().find("children"); ch != it.value().end()) {
                            Push("children");
                            if (!ch->is_array()) fail("expected an array of objects");
                            else
                                for (size_t i = 0; i < ch->size(); ++i) {
                                    Push(i);
                                    // The result can be ignored: a new child hangs under its
                                    // parent, and a failure is already on the error list.
                                    buildObject((*ch)[i], t);
                                    Pop();
                                }
                            Pop();
                        }
                    }
                    Pop();
                }
            Pop();
        }
        if (auto ch = j.find("children"); ch != j.end()) {
            Push("children");
            if (!ch->is_array()) fail("expected an array of objects");
            else
                for (size_t i = 0; i < ch->size(); ++i) {
                    Push(i);
                    buildObject((*ch)[i], &go->transform());
                    Pop();
                }
            Pop();
        }
        return go;
    }

    // An override that names a template replaces that child of the instance: the new instance
    // takes the old one's place among its siblings, and its name and local pose unless it gives them.
    void replaceChild(const json& j, Transform& old, GameObject& instance) {
        Transform* parent = old.parent();
        // buildObjectBody still holds the root and goes on to add children to it, so destroying it
        // here would leave that pointer dangling.
        if (&old == &instance.transform() || !parent) {
            fail("the root of an instance cannot be replaced");
            return;
        }
        // The replacement is built while the old child is alive, because its name, pose and
        // sibling index are read from it below.
        GameObject* fresh = buildObject(j, parent);
        if (!fresh) return;
        // buildObject has already applied whatever the override gives, so only the keys it leaves
        // out are copied from the old child.
        if (!j.contains("name")) fresh->setName(old.gameObject().name());
        Transform& t = fresh->transform();
        if (!j.contains("position")) t.setLocalPosition(old.localPosition());
        if (!j.contains("rotation")) t.setLocalRotation(old.localRotation());
        if (!j.contains("scale")) t.setLocalScale(old.localScale());
        t.SetSiblingIndex(old.GetSiblingIndex());
        scene_.DestroyNow(&old.gameObject());
    }

    std::string label_;
    Scene& scene_;
    // Owned by the caller and possibly holding errors of earlier loads; compare sizes rather than
    // testing for empty.
    std::vector<LoadError>& errors_;
    std::vector<std::string> path_;
    std::vector<PendingRef> refs_;
    // The finished roots, which are what findPath searches.
    std::vector<GameObject*> roots_;
    int depth_ = 0;
};

// A syntax error concerns the whole file, so its path is empty. Nothing shared is touched, which
// is why background threads may use it.
bool parse(std::string_view text, const std::string& label, json& doc, std::vector<LoadError>& errors,
           std::atomic<size_t>* consumed = nullptr) {
    std::string error = ParseJsonText(text, doc, consumed);
    if (error.empty()) return true;
    errors.push_back({label, "", error});
    return false;
}

// `from` skips the entries that were on the caller's list before this load.
void report(const std::vector<LoadError>& errors, size_t from) {
    for (size_t i = from; i < errors.size(); ++i) Log::Error(errors[i].text());
}

// Success means that the error list did not grow; the roots alone do not tell, since an object
// with errors is still built. rootsOut is written only on success.
bool buildInto(const json& doc, const std::string& label, Scene& scene, std::vector<LoadError>& errors,
               std::vector<GameObject*>* rootsOut) {
    size_t before = errors.size();
    // Lives until the function returns, so the processors and the clean-up both run inside the
    // batch.
    Scene::Batch batch(scene);
    FileLoader loader(label, scene, errors);
    std::vector<GameObject*> roots = loader.build(doc);
    // Template trees pass through here when they are loaded, and their clones pass again as part
    // of the tree that holds them. A processor must therefore cope with content it has already
    // handled.
    if (errors.size() == before)
        for (GameObject* r : roots)
            for (auto& [name, p] : processors()) p(*r);
    if (errors.size() != before) {
        // Nothing half-built stays behind, and no Awake runs for it.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) scene.DestroyNow(*it);
        return false;
    }
    if (rootsOut) *rootsOut = roots;
    return true;
}

}  // namespace

// Registering a name again replaces the function in place, so a processor does not run twice under
// one name.
void AddTreeProcessor(std::string name, TreeProcessor processor) {
    auto& p = processors();
    for (auto& e : p)
        if (e.first == name) { e.second = std::move(processor); return; }
    // Kept in name order: static registration runs in link order, which differs between programs,
    // and the same files must build the same trees everywhere.
    auto at = std::lower_bound(p.begin(), p.end(), name, [](const auto& e, const std::string& n) { return e.first < n; });
    p.emplace(at, std::move(name), std::move(processor));
}

std::string AssetsDir() { return assetsDir(); }
// Templates already cached are kept; ClearTemplateCache drops them. ParseNamedTemplates reads this
// string on whichever thread runs it, so change it only while none is running.
void SetAssetsDir(std::string dir) { assetsDir() = std::move(dir); }

std::string AssetFile(std::string_view asset) {
    std::string a(asset);
    // The length test comes first because size() - 5 would wrap round for a shorter name.
    // "templates/shell_ap" gains the suffix, "templates/shell_ap.json" is left alone.
    if (a.size() < 5 || a.compare(a.size() - 5, 5, ".json") != 0) a += ".json";
    return assetsDir() + "/" + a;
}

bool LoadSceneText(std::string_view text, const std::string& label, Scene& scene, std::vector<LoadError>* errorsOut) {
    std::vector<LoadError> local;
    std::vector<LoadError>& errors = errorsOut ? *errorsOut : local;
    size_t before = errors.size();
    json doc;
    // The && stops before building when parsing fails, so the scene is not touched.
    bool ok = parse(text, label, doc, errors) && buildInto(doc, label, scene, errors, nullptr);
    report(errors, before);
    return ok;
}

// Unlike the Load functions this logs nothing; the caller has to pass the errors on.
bool ParseSceneText(std::string_view text, const std::string& label, json& doc, std::vector<LoadError>& errors,
                    std::atomic<size_t>* consumed) {
    return parse(text, label, doc, errors, consumed);
}

namespace {
// The templates parsed ahead for the build in progress (main thread only).
const ParsedTemplates* g_parsedAhead = nullptr;

// Walks with its own stack: a hostile file may nest deeper than the thread's stack allows.
void namedTemplates(const json& root, std::vector<std::string>& out) {
    // Collects names with possible duplicates, which ParseNamedTemplates filters. The stacked
    // pointers stay valid because the document is not changed during the walk.
    std::vector<const json*> stack{&root};
    while (!stack.empty()) {
        const json& j = *stack.back();
        stack.pop_back();
        if (j.is_object()) {
            if (auto t = j.find("template"); t != j.end() && t->is_string()) out.push_back(t->get<std::string>());
            // rfind with position 0 is a starts-with test, so assets outside "templates/" are
            // passed over.
            if (auto a = j.find("asset");
                a != j.end() && a->is_string() && a->get<std::string>().rfind("templates/", 0) == 0)
                out.push_back(a->get<std::string>());
        }
        if (j.is_structured())
            for (auto it = j.begin(); it != j.end(); ++it) stack.push_back(&*it);
    }
}
}  // namespace

void ParseNamedTemplates(const json& doc, ParsedTemplates& out) {
    std::vector<std::string> todo;
    namedTemplates(doc, todo);
    while (!todo.empty()) {
        std::string asset = std::move(todo.back());
        todo.pop_back();
        // `out` doubles as the visited set, which ends cycles: if A names B and B names A, the
        // second A is found here.
        if (out.count(asset)) continue;
        std::string text;
        std::vector<LoadError> ignored;  // reported by the load that needs it
        json parsed;
        if (!readFile(AssetFile(asset), text) || !parse(text, asset, parsed, ignored)) continue;
        // Must come before the move below, which empties `parsed`.
        namedTemplates(parsed, todo);
        out.emplace(std::move(asset), std::move(parsed));
    }
}

bool LoadSceneDocument(const json& doc, const std::string& label, Scene& scene, std::vector<LoadError>* errorsOut,
                       const ParsedTemplates* templates) {
    std::vector<LoadError> local;
    std::vector<LoadError>& errors = errorsOut ? *errorsOut : local;
    size_t before = errors.size();
    // Saved and restored so that a load started from within another one does not leave the outer
    // build with the wrong templates. `templates` has to stay alive only for this call.
    const ParsedTemplates* outer = g_parsedAhead;
    g_parsedAhead = templates;
    bool ok = buildInto(doc, label, scene, errors, nullptr);
    g_parsedAhead = outer;
    report(errors, before);
    return ok;
}

bool ReadTextFile(const std::string& file, std::string& out, std::string* why) { return readFile(file, out, why); }

bool LoadSceneFile(const std::string& file, Scene& scene, std::vector<LoadError>* errorsOut) {
    std::string text;
    std::string why;
    if (!readFile(file, text, &why)) {
        // LoadSceneText does its own logging, but it is not reached when reading fails, so this
        // error is logged here.
        LoadError e{file, "", why};
        Log::Error(e.text());
        if (errorsOut) errorsOut->push_back(e);
        return false;
    }
    return LoadSceneText(text, file, scene, errorsOut);
}

// Returns the shared root, not a copy: a change made to it shows in every later clone. Without a
// current engine the result is null and no error is added.
GameObject* LoadTemplate(std::string_view asset, std::vector<LoadError>* errorsOut) {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    auto& c = cache();
    if (auto it = c.roots.find(asset); it != c.roots.end() && it->second) return it->second.get();
    std::string file = AssetFile(asset);
    std::vector<LoadError> local;
    std::vector<LoadError>& errors = errorsOut ? *errorsOut : local;
    // `loading` holds the chain of templates being built. If "tank" uses "turret" and "turret"
    // uses "tank", the chain is {tank, turret} when "tank" is asked for again, and the recursion
    // ends here.
    for (auto& l : c.loading)
        if (l == asset) {
            errors.push_back({file, "", "template cycle: '" + std::string(asset) + "' contains itself"});
            return nullptr;
        }
    json doc;
    size_t before = errors.size();
    // Points either into the documents parsed ahead or at the local `doc`, which therefore has to
    // outlive buildInto.
    const json* ahead = nullptr;
    if (g_parsedAhead)
        if (auto it = g_parsedAhead->find(asset); it != g_parsedAhead->end()) ahead = &it->second;
    if (!ahead) {
        std::string text;
        std::string why;
        if (!readFile(file, text, &why)) {
            errors.push_back({file, "", "template '" + std::string(asset) + "' " + why});
            if (!errorsOut) report(errors, 0);
            return nullptr;
        }
        if (!parse(text, file, doc, errors)) {
            if (!errorsOut) report(errors, before);
            return nullptr;
        }
        ahead = &doc;
    }
    // Pushed before building, since buildInto comes back into LoadTemplate for nested templates.
    c.loading.emplace_back(asset);
    std::vector<GameObject*> roots;
    bool ok = buildInto(*ahead, file, engine->templates(), errors, &roots);
    c.loading.pop_back();
    // buildInto saw no error and left its roots standing, so with a count other than one they have
    // to be destroyed here.
    if (ok && roots.size() != 1) {
        errors.push_back({file, "/objects", "expected exactly one root object in a template"});
        for (GameObject* r : roots) engine->templates().DestroyNow(r);
        ok = false;
    }
    if (!ok) {
        if (!errorsOut) report(errors, before);
        return nullptr;
    }
    c.roots[std::string(asset)] = Ref<GameObject>(roots.front());
    return roots.front();
}

// Names still in `loading` are kept, so cycle detection goes on working for a build under way.
void ClearTemplateCache() {
    auto& c = cache();
    c.roots.clear();
}

}  // namespace platform
