#pragma once
// The player's look speeds, set by the game shell's settings: factors on the designed speeds of
// the camera's turn and of the aim moved through the sight, the same for every scheme.

namespace Varnak::Ostrak {

struct Look_Sensitivity {
    static inline float Camera = 1;  ///< factor on every camera rotation input of a tank's rig
    static inline float Aim = 1;     ///< factor on the aim nudged through the sight
};

}  // namespace Varnak::Ostrak
