#pragma once
// Drawn UI elements: the Graphic base and Image (sprite, colour, fill).
#include <memory>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/describe.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Texture;

/// Writes an element's triangles into the frame's draw list, mapping local units to screen px.
struct UiPainter {
    UiDrawList& list;
    ScreenMap map;
    float pixelScale = 1;   ///< screen px per canvas unit (the canvas scale)
    /// A local-space quad with its uv rect (u0, v0 at the bottom-left corner).
    void Quad(const Rect& local, const Rect& uv, const Color& c, const std::shared_ptr<Texture>& tex);
};

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;   ///< takes pointer events (and blocks what lies below)

    /// The colour drawn: colour times the tint a selectable sets.
    Color drawColor() const;
    Color tint = Color::white();  ///< set by a selectable's transition

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    void Awake() override;
    /// Emits the element's triangles.
    virtual void Paint(UiPainter& p, const Rect& rect) const = 0;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    std::shared_ptr<Texture> sprite;   ///< null: a plain colour quad
    Vector4 border;                    ///< sliced borders in sprite px: left, bottom, right, top
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;                ///< horizontal 0 left / 1 right; vertical 0 bottom / 1 top; radial 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const;
    /// Clamped to 0..1; NaN reads as 0.
    void setFillAmount(float v);

    void Paint(UiPainter& p, const Rect& rect) const override;
    static void Describe(TypeBuilder<Image>& t);

private:
    float fillAmount_ = 1;
};

/// A registered sprite generator's image for `params` ({"size": px, ...}; a warning and null when it
/// fails), or null when no generator has that name: the UI names sprites, whoever makes them.
std::shared_ptr<Texture> NamedSprite(std::string_view name, nlohmann::json params);

}  // namespace platform
