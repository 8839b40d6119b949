/*
 * Folds the scene into separate 64-bit hashes: one per tank, one for whatever has no
 * ID_Settings_CS above it, and one for the store. Of visits the rigid bodies first and the damage
 * centres second, adding both to the same tank hash. The result depends on the order of visits, so
 * two runs match only if they list their objects in the same order.
 */
#include "kit/battle/Battle_State_Hash.h"

#include <cstdio>
#include <cstring>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"

namespace Varnak::Ostrak {

namespace {

constexpr uint64_t kOffset = 0xcbf29ce484222325ull;  // FNV-1a, 64 bits

void mix(uint64_t& h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
}

// Works on the raw bits, so the smallest rounding difference shows, and 0.0 and -0.0 hash
// differently.
void mix(uint64_t& h, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    mix(h, &bits, sizeof bits);
}

void mixPose(uint64_t& h, const platform::Rigidbody& body) {
    const platform::Vector3 p = body.position();
    const platform::Quaternion q = body.rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(h, v);
}

}  // namespace

Battle_State_Hash Battle_State_Hash::Of(platform::Scene& scene) {
    Battle_State_Hash out;
    out.world = kOffset;
    std::vector<const ID_Settings_CS*> owners;  // beside out.tanks
    // Tanks are told apart by the address of their ID, so two with the same name keep separate
    // entries. The reference returned points into out.tanks and may dangle once another tank is
    // added; use it before the next call.
    auto tankHash = [&](const ID_Settings_CS& id) -> uint64_t& {
        for (size_t i = 0; i < owners.size(); ++i)
            if (owners[i] == &id) return out.tanks[i].second;
        owners.push_back(&id);
        out.tanks.emplace_back(id.gameObject().name(), kOffset);
        return out.tanks.back().second;
    };
    for (platform::Rigidbody* body : scene.FindObjectsOfType<platform::Rigidbody>()) {
        const auto* id = body->GetComponentInParent<ID_Settings_CS>();
        mixPose(id ? tankHash(*id) : out.world, *body);
    }
    for (Damage_Control_Center_CS* center : scene.FindObjectsOfType<Damage_Control_Center_CS>()) {
        const auto* id = center->GetComponentInParent<ID_Settings_CS>();
        uint64_t& h = id ? tankHash(*id) : out.world;
        for (float v : {center->MainBody_HP, center->Left_Track_HP, center->Right_Track_HP}) mix(h, v);
        for (const auto& turret : center->Turret_Props) mix(h, turret.hitPoints);
        const unsigned char dead = center->isDead ? 1 : 0;
        mix(h, &dead, 1);
    }
    out.store = kOffset;
    for (const auto& [key, value] : platform::Store::global().Values()) {
        mix(out.store, key.data(), key.size() + 1);  // with the terminator, so "a"+"bc" differs from "ab"+"c"
        mix(out.store, &value, sizeof value);
    }
    return out;
}

std::string Battle_State_Hash::Text(uint64_t hash) {
    // Sixteen digits and the terminator. Leading zeros are kept: 255 becomes 00000000000000ff.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

}  // namespace Varnak::Ostrak
