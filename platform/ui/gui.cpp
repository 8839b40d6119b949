/*
 * Turns a label's text into textured quads on the draw list of the current frame. The list and the
 * screen height sit in one static target, so SetTarget has to run before Label, which returns at
 * once while there is no list. Layout works from the bottom left, so the rect is converted first.
 */
#include "platform/ui/gui.h"

#include <cmath>

#include "platform/ui/draw_list.h"
#include "platform/ui/font.h"

namespace platform {

namespace {
struct Target {
    UiDrawList* list = nullptr;
    float height = 0;
};
Target& target() {
    static Target t;
    return t;
}
}  // namespace

void GUI::SetTarget(UiDrawList* list, float screenHeight) { target() = {list, screenHeight}; }

void GUI::Label(const Rect& r, std::string_view text, const GUIStyle& style) {
    Target& t = target();
    if (!t.list || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return;
    TextSettings s;
    s.fontSize = style.fontSize > 0 ? static_cast<float>(style.fontSize) : 14.0f;
    s.color = style.textColor;
    s.alignment = style.alignment;
    s.wrap = style.wordWrap;
    s.richText = true;
    thread_local TextLayout layout;
    // On a 720 px high screen, a 20 px label at y 10 gets its lower edge at 720 - 10 - 20 = 690.
    const Rect local{r.x, t.height - r.y - r.height, r.width, r.height};
    LayoutText(text, s, local, 1.0f, layout);
    for (const TextQuad& q : layout.quads) {
        // A quad coloured by a tag keeps its own RGB, but the style's alpha still multiplies its
        // alpha, so fading the style fades the whole label.
        Color c = q.tagged ? Color{q.color.r, q.color.g, q.color.b, q.color.a * style.textColor.a}
                           : Color{style.textColor.r, style.textColor.g, style.textColor.b, style.textColor.a};
        const Rect& g = q.rect;
        const Rect& uv = q.uv;
        const UiVertex v[4] = {
            {{g.x, g.y}, {uv.x, 1 - uv.y}, c},
            {{g.x, g.y + g.height}, {uv.x, 1 - (uv.y + uv.height)}, c},
            {{g.x + g.width, g.y + g.height}, {uv.x + uv.width, 1 - (uv.y + uv.height)}, c},
            {{g.x + g.width, g.y}, {uv.x + uv.width, 1 - uv.y}, c}};
        t.list->AddQuad(v, q.font->page(q.page));
    }
}

}  // namespace platform
