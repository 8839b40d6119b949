#pragma once
// The AI in the player's seat: when switched on (the battle simulator, --autopilot), every tank that
// a person would drive gets the brain, eye and touch sensor of a computer-driven tank as its tree is
// loaded, so it fights under the same AI as everyone else, and `AI_Stand_In_Goal_CS` tells that
// brain where the level wants the player to go.
namespace platform {
class GameObject;
}

namespace Varnak::Ostrak {

class AI_Stand_In {
public:
    /// Applies to trees loaded from now on.
    static void Enable(bool on);
    static bool enabled();
    /// Gives every player-driven tank in the tree under `root` an AI brain (nothing when disabled).
    static void Apply(platform::GameObject& root);
};

}  // namespace Varnak::Ostrak
