#pragma once
// SDL as a source of the input layer: keyboard, mouse, wheel, touch and game controllers.
union SDL_Event;

namespace platform {

/// Feeds one SDL event into the device layer; controllers open and close as they are plugged.
/// Events of other kinds are ignored.
void HandleSdlInputEvent(const SDL_Event& e);
/// Opens every game controller already attached (after SDL_INIT_GAMECONTROLLER).
void OpenSdlControllers();
/// Closes every controller this layer opened (before SDL_Quit).
void CloseSdlControllers();

}  // namespace platform
