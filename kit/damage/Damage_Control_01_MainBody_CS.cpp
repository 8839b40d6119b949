/*
 * Passes hull hits to the damage centre and reports an infinite blow once the hull has rolled too
 * far. The centre answers a destroyed tank with the linkage message, which removes this receiver
 * and so ends the roll check.
 */
#include "kit/damage/Damage_Control_01_MainBody_CS.h"

#include "kit/chassis/Tank_Messages.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Damage_Control_01_MainBody_CS> type("Damage_Control_01_MainBody_CS", [](auto& t) {
    t.template base<Damage_Control_00_Base_CS>();
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Damage_Control_01_MainBody_CS::MainBody_Destroyed_Linkage);
});
}  // namespace

void Damage_Control_01_MainBody_CS::Initialize() {
    Damage_Control_00_Base_CS::Initialize();
    bodyTransform = &transform();
}

void Damage_Control_01_MainBody_CS::Update() {
    // Reads the stored reference instead of calling Center(), which would repeat the ancestor
    // search each frame on a hull without a centre.
    Damage_Control_Center_CS* center = centerScript.get();
    if (!center) return;  // without a centre the receiver is inert
    // DeltaAngle turns the 0 to 360 angle into a signed one: 350 becomes -10 and is harmless, 100
    // destroys the tank.
    const float roll = platform::Mathf::DeltaAngle(0.0f, transform().eulerAngles().z);
    if (platform::Mathf::Abs(roll) > 90.0f)
        center->Receive_Damage(platform::Mathf::Infinity, Damage_Control_Center_CS::Hull, 0);
}

bool Damage_Control_01_MainBody_CS::Get_Damage(float damage, int) {
    Damage_Control_Center_CS* center = Center();
    return center && center->Receive_Damage(damage, Damage_Control_Center_CS::Hull, 0);
}

std::string Damage_Control_01_MainBody_CS::Part_Name() const { return "hull"; }

void Damage_Control_01_MainBody_CS::MainBody_Destroyed_Linkage() { platform::Destroy(this); }

}  // namespace Varnak::Ostrak
