/*
 * Moves, spins and recolours a box and reports its state in a line of text. Each frame Update
 * reads two named axes and moves the box relative to the main camera, within a square around the
 * position stored by Start. Widget messages change the speed, spin, colour or click count between
 * frames, and each change that takes effect rewrites the status line.
 */
#include "platform/ui/sandbox_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

namespace platform {

namespace {
const Register<SandboxBox> boxType("SandboxBox", [](TypeBuilder<SandboxBox>& t) { SandboxBox::Describe(t); });
}  // namespace

void SandboxBox::Describe(TypeBuilder<SandboxBox>& t) {
    t.field("horizontalAxis", &SandboxBox::horizontalAxis);
    t.field("verticalAxis", &SandboxBox::verticalAxis);
    t.field("speed", &SandboxBox::speed);
    t.field("range", &SandboxBox::range);
    t.field("spin", &SandboxBox::spin);
    t.field("spinSpeed", &SandboxBox::spinSpeed);
    t.field("colors", &SandboxBox::colors);
    t.field("colorNames", &SandboxBox::colorNames);
    t.field("status", &SandboxBox::status);
    t.message("SetSpeed", &SandboxBox::SetSpeed);
    t.message("SetSpin", &SandboxBox::SetSpin);
    t.message("SetColor", &SandboxBox::SetColor);
    t.message("Clicked", &SandboxBox::Clicked);
}

void SandboxBox::Start() {
    home_ = transform().position();
    SetColor(color_);
    // SetColor returns early when there are no colours, so the first status line cannot be left to
    // it.
    showStatus();
}

void SandboxBox::SetSpeed(float v) {
    // NaN or infinity stops the box, as it would otherwise spread into its position through
    // Update.
    speed = std::isfinite(v) ? std::clamp(v, 0.0f, 100.0f) : 0.0f;
    showStatus();
}

void SandboxBox::SetSpin(bool on) {
    spin = on;
    showStatus();
}

void SandboxBox::SetColor(int index) {
    if (colors.empty()) return;
    // With three colours an index of 7 picks the last one, 2, and a negative index picks the
    // first.
    color_ = std::clamp(index, 0, static_cast<int>(colors.size()) - 1);
    if (auto* r = GetComponent<MeshRenderer>())
        if (Material* m = r->material()) m->color = colors[static_cast<size_t>(color_)];
    showStatus();
}

void SandboxBox::Clicked() {
    ++clicks_;
    showStatus();
}

void SandboxBox::Update() {
    const Vector2 in{Input::GetAxis(horizontalAxis), Input::GetAxis(verticalAxis)};
    const float dt = Time::deltaTime();
    if (in.x != 0 || in.y != 0) {
        // Stick up moves away from the camera, stick right to its right, both along the ground.
        Vector3 forward{0, 0, 1}, right{1, 0, 0};
        if (Camera* cam = Camera::main()) {
            Vector3 f = cam->transform().forward();
            f.y = 0;
            // A camera looking straight down or up has no heading along the ground, and
            // normalizing a vector near zero would be meaningless; the world axes then stay in
            // use.
            if (f.magnitude() > 1e-3f) {
                forward = f.normalized();
                // This is forward turned a quarter about the vertical: (0, 0, 1) gives (1, 0, 0),
                // and (1, 0, 0) gives (0, 0, -1).
                right = {forward.z, 0, -forward.x};
            }
        }
        Vector3 p = transform().position() + (right * in.x + forward * in.y) * (speed * dt);
        // From a start at x = 2 with a range of 6, x stays between -4 and 8. The range must not be
        // negative, because std::clamp needs its low bound first.
        p.x = std::clamp(p.x, home_.x - range, home_.x + range);
        p.z = std::clamp(p.z, home_.z - range, home_.z + range);
        transform().setPosition(p);
    }
    if (spin) transform().Rotate(Vector3{0, 1, 0}, spinSpeed * dt, Space::World);
}

void SandboxBox::showStatus() {
    Text* t = status.get();
    if (!t) return;
    const size_t i = static_cast<size_t>(color_);
    // A colour without a name is shown by its number counted from 1, so index 2 reads "3".
    const std::string colour = i < colorNames.size() ? colorNames[i] : std::to_string(color_ + 1);
    char line[200];
    // snprintf cuts the line at 199 characters, so a long colour name cannot overrun the buffer.
    std::snprintf(line, sizeof line, "Speed %.1f m/s   Spin %s   Colour %s   Clicks %d", speed, spin ? "on" : "off",
                  colour.c_str(), clicks_);
    t->text = line;
}

}  // namespace platform
