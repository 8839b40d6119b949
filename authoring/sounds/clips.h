#pragma once
// Synthesised game sounds: short, mono, deterministic for a seed. Loops repeat without a seam (their last
// sample runs on into their first). Bad settings throw std::invalid_argument naming the clip and the field.
#include <cstdint>

#include "authoring/sounds/pcm.h"

namespace authoring::sounds {

struct ClipSettings {
    int sampleRate = 22050;  ///< samples per second (8000..96000)
    uint64_t seed = 1;       ///< same seed, same clip
    float duration = 0.0f;   ///< seconds (0.05..10); 0 keeps the clip's own length
};

Pcm engine_loop(const ClipSettings& settings = {});         ///< diesel idle, 1 s loop; pitch it up for revs
Pcm track_rattle_loop(const ClipSettings& settings = {});   ///< links clanking over the wheels, 1 s loop
Pcm turret_motor_loop(const ClipSettings& settings = {});   ///< electric traverse whine, 1 s loop
Pcm cannon_shot(const ClipSettings& settings = {});         ///< crack and boom, 1.6 s
Pcm shell_impact(const ClipSettings& settings = {});        ///< thud with debris, 0.7 s
Pcm ricochet(const ClipSettings& settings = {});            ///< ping and falling whine, 0.9 s
Pcm explosion(const ClipSettings& settings = {});           ///< blast and rumble, 2.5 s
Pcm ui_click(const ClipSettings& settings = {});            ///< short button tick, 0.05 s
Pcm gear_click(const ClipSettings& settings = {});          ///< gear lever clunk, 0.15 s
Pcm hull_thump(const ClipSettings& settings = {});
Pcm music_loop(const ClipSettings& settings = {});          ///< slow minor-key pad over a soft drum, 16 s loop          ///< the hull landing on its suspension: thud and clank, 0.6 s

}  // namespace authoring::sounds
