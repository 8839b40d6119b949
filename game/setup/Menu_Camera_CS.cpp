#include "game/setup/Menu_Camera_CS.h"

#include <algorithm>
#include <cmath>

#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/services/app.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Menu_Camera_CS> type("Menu_Camera_CS", [](auto& t) {
    t.template base<platform::Component>();
});

// Everything but the engine's ignore-raycast layer, reinforcement and extra colliders.
constexpr int Map_Layer_Mask = ~((1 << 2) | (1 << 10) | (1 << 14));

float signedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}

float axis(const char* name) {
    const float v = platform::Input::GetAxis(name);
    return std::isfinite(v) ? v : 0.0f;
}
}  // namespace

platform::Camera* Menu_Camera_CS::camera() { return GetComponent<platform::Camera>(); }

void Menu_Camera_CS::Start() {
    platform::Camera* cam = camera();
    currentOrthographicSize = targetOrthographicSize =
        std::clamp(cam ? cam->orthographicSize : Min_Size, Min_Size, Max_Size);
    // The map is centred on the ground point the camera looks at; the camera keeps its distance
    // back along its view from it, so panning and turning never bring it down to the ground.
    const platform::Vector3 from = transform().position();
    const platform::Vector3 forward = transform().forward();
    platform::RaycastHit hit;
    if (platform::Physics::Raycast(from, forward, hit, INFINITY, Map_Layer_Mask)) standOff = hit.distance;
    currentPos = targetPos = from + forward * standOff;
}

void Menu_Camera_CS::Turn() {
    if (platform::Input::GetMouseButtonDown(1)) platform::Log::Line("camera move55555555");
    const platform::Vector3 e = transform().eulerAngles();
    const float pitch = std::clamp(signedAngle(e.x) - axis("Mouse Y") * 4.0f, 1.0f, 90.0f);
    const float yaw = e.y + axis("Mouse X") * 4.0f;
    transform().setEulerAngles({pitch, yaw, 0.0f});
}

void Menu_Camera_CS::Zoom() {
    if (platform::Input::GetMouseButton(1))
        targetOrthographicSize =
            std::clamp(targetOrthographicSize * (1.0f - 2.0f * axis("Mouse ScrollWheel")), Min_Size, Max_Size);
    currentOrthographicSize = platform::Mathf::MoveTowards(currentOrthographicSize, targetOrthographicSize,
                                                           Size_Speed * platform::Time::deltaTime());
    if (platform::Camera* cam = camera()) cam->orthographicSize = currentOrthographicSize;
}

void Menu_Camera_CS::Pan() {
    // The middle button centres the map; so do a left click and a tap that land on the map itself.
    const bool press = platform::Input::GetMouseButtonDown(2) || platform::Input::GetMouseButtonDown(0);
    if (press && !platform::Input::IsPointerOverUI())
        if (platform::Camera* cam = camera()) {
            const platform::Ray ray = cam->ScreenPointToRay(platform::Input::mousePosition());
            platform::RaycastHit hit;
            if (platform::Physics::Raycast(ray.origin, ray.direction, hit, INFINITY, Map_Layer_Mask)) {
                targetPos = hit.point;
            } else if (ray.direction.y < -1e-3f) {
                // Past the edge of the field: the level of the point now centred, so the map still moves.
                targetPos = ray.GetPoint((currentPos.y - ray.origin.y) / ray.direction.y);
            }
        }
    currentPos = platform::Vector3::MoveTowards(currentPos, targetPos,
                                                currentOrthographicSize * 5.0f * platform::Time::deltaTime());
    transform().setPosition(currentPos - transform().forward() * standOff);
}

void Menu_Camera_CS::Update() {
    if (platform::Input::GetMouseButton(1)) Turn();
    Zoom();
    Pan();
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) platform::App::Quit();
}

}  // namespace Varnak::Ostrak
