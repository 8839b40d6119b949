/*
 * Writes a snapshot of every aiming controller in the active scene into the trace frame. A static
 * initializer registers the reporter, which then reads the controllers' public state and changes
 * none of it. Yaw errors and elevations are worked out here from the current transforms, while the
 * mode, the aimed point and the ready flags are copied as they stand.
 */
#include "kit/weapons/Aiming_Trace.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

namespace {
nlohmann::json vec(const platform::Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

/// Elevation of a direction above the world horizontal, deg.
float elevationOf(const platform::Vector3& d) {
    // Dividing height by horizontal length through atan2 keeps a vertical direction defined: (0,
    // 1, 1) gives 45 degrees and (0, 1, 0) gives 90.
    return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * platform::Mathf::Rad2Deg;
}
}  // namespace

void Report_Aiming(nlohmann::json& frame) {
    platform::Scene* scene = platform::Scene::active();
    if (!scene) return;
    nlohmann::json list = nlohmann::json::array();
    for (Aiming_Control_CS* aiming : scene->FindObjectsOfType<Aiming_Control_CS>()) {
        const platform::Vector3 aimed = aiming->Target_Position;
        nlohmann::json entry = {{"tank", aiming->transform().root().gameObject().name()},
                                {"Mode", aiming->Mode},
                                {"Target_Position", vec(aimed)}};
        // The key is left out when no target is held, so a reader has to allow for its absence.
        if (platform::Transform* t = aiming->Target_Transform.get()) entry["target"] = t->root().gameObject().name();
        nlohmann::json turrets = nlohmann::json::array();
        for (const auto& turret : aiming->turretHorizontalScripts) {
            // Empty references are skipped, so a position in the array need not match the index in
            // the controller's list.
            if (!turret) continue;
            // Bearing of the aimed point in the turret's own frame: 0 when laid on it.
            float error = Turret_Horizontal_CS::Bearing(turret->transform().InverseTransformPoint(aimed));
            turrets.push_back({{"yaw_error", error}, {"Is_Ready", turret->Is_Ready}, {"Turn_Rate", turret->Turn_Rate}});
        }
        nlohmann::json guns = nlohmann::json::array();
        for (const auto& gun : aiming->cannonVerticalScripts) {
            if (!gun) continue;
            guns.push_back({{"elevation", elevationOf(gun->transform().forward())}, {"Is_Ready", gun->Is_Ready}});
        }
        entry["turrets"] = std::move(turrets);
        entry["guns"] = std::move(guns);
        list.push_back(std::move(entry));
    }
    // A scene without controllers yields an empty array, whereas no active scene leaves the key
    // unset.
    frame["aiming"] = std::move(list);
}

namespace {
const bool registered = [] {
    platform::Trace::AddReporter("aiming", Report_Aiming);
    return true;
}();
}  // namespace

}  // namespace Varnak::Ostrak
