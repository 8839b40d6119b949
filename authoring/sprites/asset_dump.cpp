/*
 * Runs a fixed list of image and sound generators and saves each result under its own name as a
 * PNG or WAV. dump_assets first makes the folder, then fills two tables of names and deferred
 * calls, and only then runs them one by one, counting the files that were written. Because each
 * generator runs inside its own try block, an exception derived from std::exception costs one file
 * and not the whole dump.
 */
#include "authoring/sprites/asset_dump.h"

#include <algorithm>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "authoring/geometry/terrain.h"
#include "authoring/sounds/clips.h"
#include "authoring/sounds/wav.h"
#include "authoring/sprites/sprites.h"
#include "authoring/textures/png.h"
#include "authoring/textures/textures.h"
#include "platform/core/log.h"

namespace authoring {

namespace {

// Heights as grey levels, lowest black, highest white, far edge (+Z) at the top.
Image height_preview(const HeightGrid& grid) {
    // These are iterators into grid.heights, so the grid must hold at least one height before they
    // are dereferenced.
    const auto [lo, hi] = std::minmax_element(grid.heights.begin(), grid.heights.end());
    // A flat grid has no range to divide by; a span of 1 makes every pixel black instead.
    const float span = *hi - *lo > 0.0f ? *hi - *lo : 1.0f;
    Image image = Image::filled(grid.width, grid.depth);
    for (int z = 0; z < grid.depth; ++z) {
        for (int x = 0; x < grid.width; ++x) {
            const float v = (grid.at(x, z) - *lo) / span;
            // Row 0 is the top of the image, so z is flipped: with a depth of 4, z = 0 lands in
            // row 3.
            image.set(x, grid.depth - 1 - z, {v, v, v, 1.0f});
        }
    }
    return image;
}

}  // namespace

int dump_assets(const std::filesystem::path& folder, int spriteSize) {
    std::error_code error;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is not an error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        platform::Log::Error("dump_assets: cannot create '" + folder.string() + "': " + error.message());
        return 0;
    }
    const int n = spriteSize;
    // Nothing is generated here; the lambdas hold n by value and run in the loop below. Names
    // become file names, so they must stay unique or one file overwrites another.
    std::vector<std::pair<std::string, std::function<Image()>>> images = {
        {"sprite_circle", [n] { return sprites::circle(n); }},
        {"sprite_ring", [n] { return sprites::ring(n, n * 0.1f); }},
        {"sprite_rounded_box", [n] { return sprites::rounded_box(n * 2, n, n * 0.2f); }},
        {"sprite_rounded_frame", [n] { return sprites::rounded_box(n * 2, n, n * 0.2f, n * 0.06f); }},
        {"sprite_arrow", [n] { return sprites::arrow(n); }},
        {"sprite_crosshair", [n] { return sprites::crosshair(n, std::max(1.0f, n / 48.0f)); }},
        {"sprite_padlock", [n] { return sprites::padlock(n); }},
        {"sprite_coin", [n] { return sprites::coin(n); }},
        {"sprite_tank_top", [n] { return sprites::tank_top(n); }},
        {"sprite_tank_side", [n] { return sprites::tank_side(n); }},
        {"sprite_fire_button", [n] { return sprites::fire_button(n); }},
        {"texture_grid", [] { return textures::grid(256, 256); }},
        {"texture_noise", [] { return textures::noise(256, 256); }},
        {"texture_camouflage", [] { return textures::camouflage(256, 256, textures::woodland_colors()); }},
        {"texture_terrain", [] { return textures::terrain(256, 256); }},
        {"terrain_heights", [] {
             TerrainSettings t;
             t.ramps = {{{30, 20}, 0, 15, 3, 14, 8, 30, 45}, {{90, 20}, 0, 30, 3, 14, 8, 30, 45}};
             t.flatZones = {{{64, 100}, 18}};
             t.scatteredBumps = 25;
             t.roughness = 0.15f;
             return height_preview(generate_terrain(t));
         }},
    };
    // Adds nine sprites, with an "r" in place of the minus sign: -2 gives sprite_gear_r2, 0 gives
    // sprite_gear_0 and 6 gives sprite_gear_6.
    for (int step = -2; step <= 6; ++step) {
        images.push_back({"sprite_gear_" + std::string(step < 0 ? "r" : "") + std::to_string(std::abs(step)),
                          [n, step] { return sprites::gear_step(step, n); }});
    }
    // Default settings mean a fixed seed, so repeated dumps give the same sounds.
    const std::vector<std::pair<std::string, std::function<Pcm()>>> clips = {
        {"engine_loop", [] { return sounds::engine_loop(); }},
        {"track_rattle_loop", [] { return sounds::track_rattle_loop(); }},
        {"turret_motor_loop", [] { return sounds::turret_motor_loop(); }},
        {"cannon_shot", [] { return sounds::cannon_shot(); }},
        {"shell_impact", [] { return sounds::shell_impact(); }},
        {"ricochet", [] { return sounds::ricochet(); }},
        {"explosion", [] { return sounds::explosion(); }},
        {"ui_click", [] { return sounds::ui_click(); }},
        {"gear_click", [] { return sounds::gear_click(); }},
    };
    // A run without failures returns 34: 25 images and 9 clips.
    int written = 0;
    // One failing generator (say, a sprite size out of range) must not stop the rest.
    for (const auto& [name, make] : images) {
        try {
            written += write_png(make(), folder / (name + ".png")) ? 1 : 0;
        } catch (const std::exception& e) {
            platform::Log::Error("dump_assets: " + name + ": " + e.what());
        }
    }
    for (const auto& [name, make] : clips) {
        try {
            // write_wav logs its own failures and returns false; the catch below is there for
            // exceptions from the generator.
            written += write_wav(make(), folder / (name + ".wav")) ? 1 : 0;
        } catch (const std::exception& e) {
            platform::Log::Error("dump_assets: " + name + ": " + e.what());
        }
    }
    return written;
}

}  // namespace authoring
