/*
 * Collects coloured lines in one static list until ClearFrame empties it, dropping a line with a
 * non-finite end and whatever comes after the first million.
 */
#include "platform/render/debug_draw.h"

namespace platform {

namespace {
std::vector<DebugDraw::Line>& store() {
    static std::vector<DebugDraw::Line> v;
    return v;
}
}  // namespace

void DebugDraw::AddLine(const Vector3& a, const Vector3& b, const Color& color) {
    if (!a.isFinite() || !b.isFinite() || store().size() >= 1000000) return;
    store().push_back({a, b, color});
}

void DebugDraw::AddBox(const Bounds& box, const Color& color) {
    Vector3 lo = box.min(), hi = box.max();
    auto corner = [&](int i) { return Vector3{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}; };
    // Bits 0, 1 and 2 of a corner number pick the high x, y and z. Joining a corner only to those
    // with one more bit set draws each edge once.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) AddLine(corner(i), corner(i | bit), color);
}

const std::vector<DebugDraw::Line>& DebugDraw::lines() { return store(); }

void DebugDraw::ClearFrame() { store().clear(); }

}  // namespace platform
