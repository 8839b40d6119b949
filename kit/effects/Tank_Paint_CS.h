#pragma once
// A tank's paint: the camouflage of its side on hull and turret at start, and the charred look of a
// wreck once the damage centre destroys the hull (the whole tank) or a turret (that turret).
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/render/texture.h"

namespace platform {
class Renderer;
}

namespace Varnak::Ostrak {

class Tank_Paint_CS : public platform::Component {
public:
    std::shared_ptr<platform::Texture> Friendly_Texture;  ///< camouflage of side 0; null: the one above, or plain
    std::shared_ptr<platform::Texture> Hostile_Texture;   ///< camouflage of side 1 (and 2)
    platform::Vector2 Texture_Scale{1.0f, 1.0f};          ///< repeats of the camouflage across a face
    float Shade = 1.0f;              ///< brightness of this part's paint (turrets a shade apart from the hull)
    float Wreck_Darkness = 0.22f;    ///< colour kept by a destroyed part (0 black .. 1 unchanged)

    void Start() override;
    void MainBody_Destroyed_Linkage();
    void Turret_Destroyed_Linkage();

private:
    /// The renderers this paint looks after: its subtree without the parts of another paint below it.
    std::vector<platform::Renderer*> region(bool withBodies) const;
    void darken();
    bool charred = false;
};

}  // namespace Varnak::Ostrak
