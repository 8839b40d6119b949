// The synthesised clips as named sound generators, so data files write {"generate": "sounds/cannon_shot"}.
// A clip is made on first use and shared afterwards (the longer ones kept on disk): they are deterministic.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "authoring/asset_cache.h"
#include "authoring/sounds/clips.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/asset_generators.h"

namespace platform {

namespace {

namespace snd = authoring::sounds;
using ClipMaker = authoring::Pcm (*)(const snd::ClipSettings&);

// A cap keeps odd data (or a fuzzer) from growing the shared set without end.
constexpr size_t kShareLimit = 128;

std::shared_ptr<AudioClip> makeClip(const char* name, ClipMaker make, const nlohmann::json& j) {
    return authoring::CachedClip(j, kShareLimit, [&] {
        snd::ClipSettings s;
        s.sampleRate = ParamInt(j, name, "sampleRate", s.sampleRate);
        const int seed = ParamInt(j, name, "seed", 1);
        if (seed < 0) throw std::invalid_argument(std::string(name) + ": seed must be 0 or more");
        s.seed = static_cast<uint64_t>(seed);
        s.duration = ParamFloat(j, name, "duration", s.duration);
        authoring::Pcm pcm = make(s);
        auto clip = AudioClip::FromPcm(std::string("sounds/") + name, pcm.sampleRate, 1, std::move(pcm.samples));
        if (!clip) throw std::invalid_argument(std::string(name) + ": the settings give no samples");
        return clip;
    });
}

void addClip(const char* name, ClipMaker make) {
    AudioClipGenerators::Add(std::string("sounds/") + name, [name, make](const nlohmann::json& j) { return makeClip(name, make, j); });
}

const bool registered = [] {
    addClip("engine_loop", &snd::engine_loop);
    addClip("track_rattle_loop", &snd::track_rattle_loop);
    addClip("turret_motor_loop", &snd::turret_motor_loop);
    addClip("cannon_shot", &snd::cannon_shot);
    addClip("shell_impact", &snd::shell_impact);
    addClip("ricochet", &snd::ricochet);
    addClip("explosion", &snd::explosion);
    addClip("ui_click", &snd::ui_click);
    addClip("gear_click", &snd::gear_click);
    addClip("hull_thump", &snd::hull_thump);
    addClip("music_loop", &snd::music_loop);
    return true;
}();

}  // namespace
}  // namespace platform
