/*
 * Turns the text of a level file into a checked Mission_Level, and later turns that record into
 * objects of a running scene. Read fetches the text and hands it to Parse, which sends the fields
 * of the record through one Header_Reader. Faults go into the caller's error list and parsing
 * carries on where it can, so one run can report several mistakes; success means that the list did
 * not grow. Build_Objects gives the stored objects to the scene loader, and Find looks up the
 * record's paths among the roots that came back.
 */
#include "game/Mission_Level.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace Varnak::Ostrak {

namespace {

using nlohmann::json;

/// Reads the "level" record field by field; each fault becomes one error at its pointer.
class Header_Reader {
public:
    // Both arguments are kept as references, so the file name and the error list must outlive the
    // reader.
    Header_Reader(const std::string& file, std::vector<platform::LoadError>& errors) : file_(file), errors_(errors) {}

    void fail(const std::string& pointer, const std::string& message) { errors_.push_back({file_, pointer, message}); }
    size_t errorCount() const { return errors_.size(); }

    // An absent key is no fault and leaves `out` alone, so the defaults of Mission_Level stand.
    // The flag, count and seconds readers follow the same rule, and a faulty value leaves the
    // default too.
    void text(const json& j, const char* key, std::string& out) {
        if (auto it = j.find(key); it != j.end()) {
            if (it->is_string()) out = it->get<std::string>();
            else fail(at(key), "expected a string");
        }
    }
    void flag(const json& j, const char* key, bool& out) {
        if (auto it = j.find(key); it != j.end()) {
            if (it->is_boolean()) out = it->get<bool>();
            else fail(at(key), "expected true or false");
        }
    }
    void count(const json& j, const char* key, int& out, int max) {
        if (auto it = j.find(key); it != j.end()) {
            // The range is tested as long long before the cast, so a huge number is refused
            // instead of being cut down to an int. A value written as 3.0 is refused as well,
            // because the JSON library holds it as a floating-point number.
            if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= max)
                out = static_cast<int>(it->get<long long>());
            else fail(at(key), "expected a whole number 0.." + std::to_string(max));
        }
    }
    void seconds(const json& j, const char* key, float& out) {
        if (auto it = j.find(key); it != j.end()) {
            // Anything that is not a number becomes -1, which fails the range test below, so one
            // message covers a wrong type and a wrong range.
            const double v = it->is_number() ? it->get<double>() : -1.0;
            if (std::isfinite(v) && v >= 0.0 && v <= 86400.0) out = static_cast<float>(v);
            else fail(at(key), "expected seconds 0..86400");
        }
    }
    // `out` is written only after all three numbers have passed, so a bad third number cannot
    // leave a half-changed vector. The result tells the caller whether `out` can be used for a
    // further conversion.
    bool vector3(const json& j, const std::string& pointer, platform::Vector3& out) {
        if (!j.is_array() || j.size() != 3) return fail(pointer, "expected an array of 3 numbers"), false;
        float v[3];
        for (size_t i = 0; i < 3; ++i) {
            const double d = j[i].is_number() ? j[i].get<double>() : NAN;
            if (!std::isfinite(d) || std::fabs(d) > 1e6) return fail(pointer, "expected an array of 3 finite numbers"), false;
            v[i] = static_cast<float>(d);
        }
        out = {v[0], v[1], v[2]};
        return true;
    }
    // Good entries are kept beside bad ones, and each bad one is reported with its position in the
    // file, such as "/level/enemies/2".
    void paths(const json& j, const char* key, std::vector<std::string>& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (!it->is_array()) return fail(at(key), "expected an array of object paths");
        for (size_t i = 0; i < it->size(); ++i) {
            if ((*it)[i].is_string()) out.push_back((*it)[i].get<std::string>());
            else fail(at(key) + "/" + std::to_string(i), "expected an object path");
        }
    }

private:
    static std::string at(const char* key) { return std::string("/level/") + key; }
    const std::string& file_;
    std::vector<platform::LoadError>& errors_;
};

bool readObjective(const json& j, const std::string& pointer, Header_Reader& r, Objective& out) {
    // A value that is not an object takes the end iterator, so the next test handles it together
    // with a missing "type".
    auto type = j.is_object() ? j.find("type") : j.end();
    if (type == j.end() || !type->is_string()) return r.fail(pointer, "expected {\"type\": \"Kill\" | \"Secure\" | \"Rescue\"}"), false;
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "Secure") out.type = ObjectiveTypes::Secure;
    else if (name == "Kill") out.type = ObjectiveTypes::Kill;
    else if (name == "Rescue") out.type = ObjectiveTypes::Rescue;
    else return r.fail(pointer + "/type", "unknown objective '" + name + "' (expected Kill, Secure or Rescue)"), false;
    return true;
}

}  // namespace

std::string Mission_Level::Asset(int n) { return "levels/level_" + std::to_string(n); }

bool Mission_Level::Read(const std::string& file, Mission_Level& out, std::vector<platform::LoadError>& errors) {
    std::string text;
    std::string why;
    // An unreadable file is reported with an empty pointer, since no place in the JSON can be
    // named, and `out` keeps its old contents.
    if (!platform::ReadTextFile(file, text, &why)) {
        errors.push_back({file, "", why});
        return false;
    }
    return Parse(text, file, out, errors);
}

bool Mission_Level::Parse(std::string_view text, const std::string& file, Mission_Level& out,
                          std::vector<platform::LoadError>& errors) {
    // The caller's list may already hold errors from other files, so only growth past this count
    // makes the level fail.
    const size_t before = errors.size();
    json doc;
    if (!platform::ParseSceneText(text, file, doc, errors)) return false;
    // Clearing the record here keeps values of an earlier level from showing through where this
    // file omits a key. A syntax error returns before this point and leaves `out` as it was.
    out = Mission_Level{};
    out.file = file;
    Header_Reader r(file, errors);
    if (!doc.is_object()) {
        r.fail("", "expected an object with \"level\" and \"objects\"");
        return false;
    }
    // An unknown key is a fault, so a misspelt one is reported instead of quietly leaving a
    // default in place.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "level" && it.key() != "objects" && it.key() != "name" && it.key() != "comment")
            r.fail("/" + it.key(), "unknown key (expected \"level\", \"objects\", \"name\" or \"comment\")");
    r.text(doc, "name", out.title);

    auto level = doc.find("level");
    if (level == doc.end() || !level->is_object()) {
        r.fail("/level", "expected the level record {\"objective\": ..., \"objectives\": [...], ...}");
        return false;
    }
    static const char* const kKeys[] = {"objective", "environment", "environment_position", "objectives", "kills",
                                        "reward", "timer", "player", "fail_event", "enter_event", "enemies",
                                        "enemies_follow_player"};
    for (auto it = level->begin(); it != level->end(); ++it) {
        bool known = false;
        for (const char* k : kKeys) known = known || it.key() == k;
        if (!known) r.fail("/level/" + it.key(), "unknown key of the level record");
    }
    r.text(*level, "objective", out.MissionStatement);
    r.text(*level, "environment", out.environment);
    if (auto it = level->find("environment_position"); it != level->end())
        r.vector3(*it, "/level/environment_position", out.environmentPosition);
    if (auto it = level->find("objectives"); it != level->end()) {
        if (!it->is_array()) r.fail("/level/objectives", "expected an array of objectives");
        else
            for (size_t i = 0; i < it->size(); ++i) {
                Objective o;
                if (readObjective((*it)[i], "/level/objectives/" + std::to_string(i), r, o)) out.All.push_back(o);
            }
    }
    r.count(*level, "kills", out.kills, 100000);
    r.count(*level, "reward", out.reward, 1000000);
    r.seconds(*level, "timer", out.timer);
    if (auto it = level->find("player"); it != level->end()) {
        if (!it->is_object()) r.fail("/level/player", "expected {\"position\": [x, y, z], \"rotation\": [x, y, z]}");
        else {
            if (auto p = it->find("position"); p != it->end()) r.vector3(*p, "/level/player/position", out.playerPosition);
            platform::Vector3 euler;
            // The angles are converted only when vector3 accepted them; otherwise the default
            // rotation stays.
            if (auto q = it->find("rotation"); q != it->end() && r.vector3(*q, "/level/player/rotation", euler))
                out.playerRotation = platform::Quaternion::Euler(euler);
            for (auto k = it->begin(); k != it->end(); ++k)
                if (k.key() != "position" && k.key() != "rotation") r.fail("/level/player/" + k.key(), "unknown key (expected position or rotation)");
        }
    }
    r.text(*level, "fail_event", out.FailPanelEvent);
    r.text(*level, "enter_event", out.TriggerEnterEvent);
    r.paths(*level, "enemies", out.CurrentEnemy);
    r.flag(*level, "enemies_follow_player", out.enemiesFollowPlayer);
    // A missing or refused "kills" also reads as 0 here. The break keeps it to one error even when
    // the level lists two Kill objectives.
    if (!out.kills) {
        for (const Objective& o : out.All)
            if (o.type == ObjectiveTypes::Kill) {
                r.fail("/level/kills", "a level with a Kill objective needs \"kills\" above 0");
                break;
            }
    }

    auto objects = doc.find("objects");
    if (objects == doc.end()) out.objects = json::array();
    else if (objects->is_array()) out.objects = *objects;
    else r.fail("/objects", "expected an array of objects");
    // The path checks need complete objects and lists, so they are skipped after any fault. This
    // also keeps the positions in CurrentEnemy equal to those in the file, because a refused entry
    // would have ended the parse here.
    if (errors.size() != before) return false;

    // Paths named by the record must lead to objects of the level.
    auto rootNamed = [&](const std::string& path) {
        // For "Events/Lost" only "Events" is compared with the names of the top objects; the
        // remainder is resolved by Find once the objects exist. A path without a slash is compared
        // whole.
        const std::string first = path.substr(0, path.find('/'));
        for (const json& o : out.objects)
            if (o.is_object() && o.value("name", std::string()) == first) return true;
        return false;
    };
    auto checkPath = [&](const std::string& path, const std::string& pointer) {
        // An empty path means that the level names no such event, and it passes.
        if (!path.empty() && !rootNamed(path)) r.fail(pointer, "no object of the level at '" + path + "'");
    };
    checkPath(out.FailPanelEvent, "/level/fail_event");
    checkPath(out.TriggerEnterEvent, "/level/enter_event");
    for (size_t i = 0; i < out.CurrentEnemy.size(); ++i) checkPath(out.CurrentEnemy[i], "/level/enemies/" + std::to_string(i));
    return errors.size() == before;
}

std::vector<platform::GameObject*> Mission_Level::Build_Objects(platform::Scene& scene,
                                                                std::vector<platform::LoadError>& errors) const {
    std::vector<platform::GameObject*> made;
    if (objects.empty()) return made;
    // The level's own roots are recognised by position: whatever stands in the scene's list after
    // this count was added by the load. This relies on new roots being appended.
    const size_t rootsBefore = scene.roots().size();
    // The scene loader gets a document made of the title and the objects alone, without the
    // "level" record.
    json doc = {{"name", title}, {"objects", objects}};
    if (!platform::LoadSceneDocument(doc, file, scene, &errors)) return made;
    const auto& roots = scene.roots();
    for (size_t i = rootsBefore; i < roots.size(); ++i) made.push_back(roots[i]);
    return made;
}

platform::GameObject* Mission_Level::Find(const std::vector<platform::GameObject*>& roots, std::string_view path) {
    const std::string_view first = path.substr(0, path.find('/'));
    for (platform::GameObject* root : roots) {
        if (!root || root->name() != first) continue;
        if (first.size() == path.size()) return root;
        // With "Events/Lost" the first part has 6 characters, so the search below the root starts
        // at character 7 with "Lost". When that root has no such child, the loop goes on to
        // another root of the same name.
        if (platform::Transform* t = root->transform().Find(path.substr(first.size() + 1))) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace Varnak::Ostrak
