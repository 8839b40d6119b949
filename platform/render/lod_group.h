#pragma once
// Levels of detail for the parts of one object (a tank's wheels and arms): once the object fills
// less of the main camera's view, its parts draw cheaper meshes or not at all. The parts' own
// meshes are never touched: a level only sets what their renderers draw instead.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace platform {

class MeshRenderer;

/// One part of a group and what it draws at each level.
struct LodPart {
    Ref<MeshRenderer> renderer;
    std::vector<std::shared_ptr<Mesh>> meshes;  ///< drawn at levels 1, 2...; missing or null: its own mesh
    int visibleLevels = 1000;                   ///< from this level on the part is not drawn
};

class LodGroup : public Component {
public:
    /// Fractions of the view's height, descending: below the i-th the group draws level i + 1.
    std::vector<float> screenHeights;
    float size = 1;  ///< m across the group, set against the height the view sees at its distance
    std::vector<LodPart> parts;

    /// The level a group `screenHeight` of the view's height tall draws, coming from `current`:
    /// a finer level is taken back only a tenth above its threshold, so a group at the edge holds still.
    int LevelFor(float screenHeight, int current) const;
    int level() const { return level_; }
    /// Puts every part on `level` now (LateUpdate does it from the main camera each frame).
    void Show(int level);

    void LateUpdate() override;
    void OnDisable() override;

private:
    int level_ = 0;
};

}  // namespace platform
