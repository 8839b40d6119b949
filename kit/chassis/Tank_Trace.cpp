/*
 * Adds one JSON entry per tank hull to a trace frame. A static initialiser hands Report_Tanks to
 * the trace at program start, so nothing here has to be called by hand. The report reads the
 * active scene and the hull's components and changes neither; values whose component is absent are
 * left out of the entry.
 */
#include "kit/chassis/Tank_Trace.h"

#include <nlohmann/json.hpp>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/MainBody_Setting_CS.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

namespace {
nlohmann::json vec(const platform::Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
}  // namespace

void Report_Tanks(nlohmann::json& frame) {
    platform::Scene* scene = platform::Scene::active();
    if (!scene) return;
    nlohmann::json& tanks = frame["tanks"];
    // Indexing creates a null when the key is missing. A frame without hulls therefore still gets
    // an empty array, and entries already in an array are kept.
    if (!tanks.is_array()) tanks = nlohmann::json::array();
    // The hull settings stay on a wreck, so destroyed tanks are reported too.
    for (MainBody_Setting_CS* hull : scene->FindObjectsOfType<MainBody_Setting_CS>()) {
        platform::GameObject& body = hull->gameObject();
        auto* id = body.GetComponentInParent<ID_Settings_CS>();
        platform::Transform* parent = body.transform().parent();
        // Name and tag come from the object with the identity, else the hull's parent, else the
        // hull itself.
        platform::GameObject& root = id ? id->gameObject() : (parent ? parent->gameObject() : body);
        nlohmann::json entry = {{"name", root.name()}, {"tag", root.tag()}};
        if (id) {
            entry["Tank_ID"] = id->Tank_ID;
            entry["Relationship"] = id->Relationship;
        }
        entry["position"] = vec(body.transform().position());
        entry["euler"] = vec(body.transform().eulerAngles());
        // Without a rigidbody the key is missing, which keeps it distinct from a zero velocity.
        if (auto* rb = body.GetComponent<platform::Rigidbody>()) entry["velocity"] = vec(rb->velocity());
        if (auto* drive = body.GetComponent<Drive_Control_CS>()) {
            entry["Current_Velocity"] = drive->Current_Velocity;
            entry["Parking_Brake"] = drive->Parking_Brake;
        }
        tanks.push_back(std::move(entry));
    }
}

namespace {
const bool registered = [] {
    platform::Trace::AddReporter("tanks", Report_Tanks);
    return true;
}();
}  // namespace

}  // namespace Varnak::Ostrak
