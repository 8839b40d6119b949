#pragma once
// Registering a UI sprite generator by name ("sprites/<name>"): each parameter set is made once and
// shared, sizes are capped, and the texture is clamped at its edges with the filter the data asks for.
#include <functional>
#include <nlohmann/json.hpp>

#include "authoring/textures/image.h"

namespace authoring::sprites {

using ImageMaker = std::function<Image(const nlohmann::json& params, int size)>;

/// Registers "sprites/<name>"; `make` gets the parameters and the checked "size" (default `defaultSize`).
void AddSprite(const char* name, int defaultSize, ImageMaker make);
/// An integer pixel parameter, refused above what any UI needs.
int SpritePixels(const nlohmann::json& params, const char* what, const char* key, int fallback);

}  // namespace authoring::sprites
