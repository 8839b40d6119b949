/*
 * Keeps one process-wide list of handlers and calls them in the order added; ids come from a
 * rising counter, so removing an old id cannot hit a newer handler.
 */
#include "platform/render/window_events.h"

#include <utility>
#include <vector>

namespace platform {

namespace {
struct Entry {
    int id;
    WindowEvents::Handler handler;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}
int g_next = 1;
}  // namespace

int WindowEvents::Add(Handler handler) {
    entries().push_back({g_next, std::move(handler)});
    return g_next++;
}

void WindowEvents::Remove(int id) { std::erase_if(entries(), [id](const Entry& e) { return e.id == id; }); }

void WindowEvents::Dispatch(const SDL_Event& event) {
    // A copy, so a handler may add or remove handlers.
    std::vector<Entry> now = entries();
    // Handlers removed during this pass still get the current event.
    for (auto& e : now)
        if (e.handler) e.handler(event);
}

}  // namespace platform
