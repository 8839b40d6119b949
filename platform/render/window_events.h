#pragma once
// Engine-internal: where layers that need raw window events (input) listen to what the window
// loop pumps. Kit code never includes this.
#include <functional>

union SDL_Event;

namespace platform {

class WindowEvents {
public:
    using Handler = std::function<void(const SDL_Event&)>;
    /// Returns an id for Remove. Handlers run in the order added.
    static int Add(Handler handler);
    static void Remove(int id);
    /// Called by the window loop for every event, before it handles its own keys.
    static void Dispatch(const SDL_Event& event);
};

}  // namespace platform
