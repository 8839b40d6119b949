/*
 * Keeps one size for the whole process, 1280 x 720 until SetSize replaces it; a rejected call
 * changes neither value.
 */
#include "platform/render/screen.h"

namespace platform {

namespace {
int g_width = 1280;
int g_height = 720;
}  // namespace

int RenderScreen::width() { return g_width; }
int RenderScreen::height() { return g_height; }

void RenderScreen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    g_width = width;
    g_height = height;
}

}  // namespace platform
