/*
 * Moves a barrel along its local z axis after a shot. Fire_Linkage starts a coroutine that samples
 * the motion curve once a frame and offsets the barrel from the rest position stored by Start, so
 * Start has to run before the first shot. isReady is the lock between them: it is cleared when a
 * cycle begins and set when it ends, and shots in between are ignored.
 */
#include "kit/weapons/Recoil_Brake_CS.h"

#include <charconv>
#include <string>

#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Recoil_Brake_CS> type("Recoil_Brake_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Total_Time", &Recoil_Brake_CS::Total_Time);
    t.field("Recoil_Length", &Recoil_Brake_CS::Recoil_Length);
    t.field("Motion_Curve", &Recoil_Brake_CS::Motion_Curve);
    t.field("Barrel_Type", &Recoil_Brake_CS::Barrel_Type);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &Recoil_Brake_CS::Turret_Destroyed_Linkage);
});

// to_chars writes no terminating zero, so the string's length comes from the returned end pointer.
std::string text(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

void Recoil_Brake_CS::Start() {
    thisTransform = &transform();
    initialLocalPosition = transform().localPosition();
    // Two keys or fewer are replaced by a default curve that starts at 0, peaks at 1 a fifth of
    // the way through and ends at 0. With a zero Recoil_Length the curve cannot move the barrel,
    // so it is left alone.
    if (Recoil_Length != 0.0f && Motion_Curve.length() <= 2) {
        platform::Log::Warning("'Motion Curve' is not set correctly in 'Recoil_Brake_CS'.");
        Motion_Curve = platform::Curve{{0.0f, 0.0f, 11.0f, 11.0f},
                                       {0.2f, 1.0f, 0.01895372f, 0.01895372f},
                                       {1.0f, 0.0f, -0.02f, -0.02f}};
    }
}

void Recoil_Brake_CS::Fire_Linkage(int direction) {
    if (!isReady) return;
    if (Barrel_Type != 0 && Barrel_Type != direction) return;
    isReady = false;
    StartCoroutine(Recoil_Brake());
}

platform::Routine Recoil_Brake_CS::Recoil_Brake() {
    const platform::Vector3 rest = initialLocalPosition;
    float t = 0.0f;
    // A Total_Time of zero or less skips the loop, and with it the division by zero; the barrel
    // stays at rest and becomes ready again.
    while (t < Total_Time) {
        const float travel = Motion_Curve.Evaluate(t / Total_Time) * Recoil_Length;
        transform().setLocalPosition({rest.x, rest.y, rest.z - travel});
        t += platform::Time::deltaTime();
        co_await platform::NextFrame{};
    }
    // The last sample is taken before the end of the curve, so the rest position is written
    // outright to remove any offset still left.
    transform().setLocalPosition(rest);
    isReady = true;
}

void Recoil_Brake_CS::Show_Keyframes() const {
    const auto& keys = Motion_Curve.keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        platform::Log::Line("Number" + std::to_string(i));
        platform::Log::Line(text(keys[i].time));
        platform::Log::Line(text(keys[i].value));
        platform::Log::Line(text(keys[i].inTangent));
        platform::Log::Line(text(keys[i].outTangent));
    }
}

void Recoil_Brake_CS::Turret_Destroyed_Linkage() { platform::Destroy(this); }

}  // namespace Varnak::Ostrak
