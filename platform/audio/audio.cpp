/*
 * Keeps the timing of playing sounds on the engine side and tells a backend what to make heard.
 * Enabled sources and listeners enter one shared registry, which also holds the volumes and a raw
 * pointer to the current backend. Starting a sound just marks the source; the module's Audio pass
 * then creates the voice, starts it, advances its position and sends gain and pose. Stopping and
 * pausing reach the backend at once through the registry pointer. Voice numbers belong to the
 * backend that made them, so they are released before the backend is replaced or destroyed.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {

namespace {
const Register<AudioSource> sourceType("AudioSource", [](TypeBuilder<AudioSource>& t) { AudioSource::Describe(t); });
const Register<AudioListener> listenerType("AudioListener", [](TypeBuilder<AudioListener>& t) { AudioListener::Describe(t); });

constexpr int kAudioModuleOrder = 600;
// Runs during static initialisation to register the factory; the module itself is built when the
// engine calls the lambda with its options.
const bool registered = [] {
    Engine::RegisterModule(kAudioModuleOrder, [](Engine& e) { return std::make_unique<AudioModule>(e.options()); });
    return true;
}();

// State shared by the components and the module. The pointers are not owned: OnEnable adds a
// component and OnDisable must remove it before it dies. The backend belongs to the AudioModule.
struct Registry {
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;  // enable order; the last one is heard
    AudioBackend* backend = nullptr;
    float master = 1;
    std::array<float, 3> channels{1, 1, 1};   // AudioChannel order
    bool warnedNoListener = false;
};
// A function-local static is built on first use, so callers don't depend on the initialisation
// order of other files.
Registry& reg() {
    static Registry r;
    return r;
}

// The lower bound keeps playback moving forward: 0 becomes 0.05, 10 becomes 4, and NaN or infinity
// becomes normal speed.
float clampedPitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.05f, 4.0f) : 1.0f; }
float clamped01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// The number is reset even without a backend, so dropping the same voice twice does nothing the
// second time.
void dropVoice(int& voice) {
    if (voice >= 0 && reg().backend) reg().backend->DestroyVoice(voice);
    voice = -1;
}
}  // namespace

// ---- AudioSource ----

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("loop", &AudioSource::loop);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.field("mute", &AudioSource::mute);
    t.field("music", &AudioSource::music);
    t.message("Play", &AudioSource::Play);
    t.message("Stop", &AudioSource::Stop);
}

// Leaves the start to the next Audio pass through restart_, so several calls in one frame start
// the voice once. A pending delay is cancelled even when there is no clip.
void AudioSource::Play() {
    delay_ = -1;
    if (!clip) return;
    playing_ = true;
    paused_ = false;
    position_ = 0;
    restart_ = true;
}

// Silences the current clip at once and lets Audio count the delay down. Without a clip, nothing
// changes; a zero, negative or non-finite delay plays straight away.
void AudioSource::PlayDelayed(float seconds) {
    if (!clip) return;
    if (!std::isfinite(seconds) || seconds <= 0) { Play(); return; }
    playing_ = false;
    if (voice_ >= 0 && reg().backend) reg().backend->Stop(voice_);
    delay_ = seconds;
}

// Queues an entry with no voice yet; Audio gives it one. A disabled source refuses it, as the
// module walks just the registered sources. A negative scale becomes 0 and a non-finite one 1.
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& other, float volumeScale) {
    if (!other || !isActiveAndEnabled()) return;
    oneShots_.push_back({other, 0, std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f, -1});
}

// The main voice is stopped but kept for the next Play, while one-shot voices are destroyed
// because their entries hold the numbers.
void AudioSource::Stop() {
    playing_ = paused_ = restart_ = false;
    delay_ = -1;
    position_ = 0;
    if (voice_ >= 0 && reg().backend) reg().backend->Stop(voice_);
    for (auto& s : oneShots_) dropVoice(s.voice);
    oneShots_.clear();
}

// Affects the main clip alone: one-shots run on, and a delayed start keeps counting, since
// playing_ is false while it waits.
void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (voice_ >= 0 && reg().backend) reg().backend->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (voice_ >= 0 && reg().backend) reg().backend->SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const { return (playing_ && !paused_) || delay_ >= 0 || !oneShots_.empty(); }

void AudioSource::OnEnable() {
    auto& s = reg().sources;
    if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
    if (playOnAwake && clip) Play();
}

// Stop comes first because it needs voice_, which dropVoice resets. Leaving the registry last ends
// the module's access to this object.
void AudioSource::OnDisable() {
    Stop();
    dropVoice(voice_);
    std::erase(reg().sources, this);
}

// ---- AudioListener ----

void AudioListener::Describe(TypeBuilder<AudioListener>&) {}

// Erasing first moves a listener already listed to the end, so it becomes the active one without a
// duplicate entry.
void AudioListener::OnEnable() {
    auto& l = reg().listeners;
    std::erase(l, this);
    l.push_back(this);
}
void AudioListener::OnDisable() { std::erase(reg().listeners, this); }
AudioListener* AudioListener::active() { return reg().listeners.empty() ? nullptr : reg().listeners.back(); }
float AudioListener::volume() { return reg().master; }
void AudioListener::setVolume(float v) { reg().master = clamped01(v); }
float AudioListener::channelVolume(AudioChannel c) { return reg().channels[static_cast<size_t>(c)]; }
void AudioListener::setChannelVolume(AudioChannel c, float v) { reg().channels[static_cast<size_t>(c)] = clamped01(v); }

// ---- the null backend ----

namespace {
// Hands out rising voice numbers and no -1, so the module takes the same path as with a real
// output.
class NullBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    int CreateVoice() override { return next_++; }
    void DestroyVoice(int) override {}
    void Start(int, const AudioClip&, float, bool) override {}
    void Stop(int) override {}
    void SetPaused(int, bool) override {}
    void Update(int, float, float, const Vector3&, bool, float, float) override {}
    void SetListener(const Vector3&, const Vector3&, const Vector3&, float) override {}
private:
    int next_ = 0;
};
}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullBackend>(); }

// ---- the module ----

AudioModule::AudioModule(const EngineOptions& options) {
    std::unique_ptr<AudioBackend> b;
    // Short-circuits so that a headless or muted run doesn't open a sound device at all.
    if (!options.headless && !options.mute) b = MakeOpenAlBackend();
    SetBackend(b ? std::move(b) : MakeNullAudioBackend());
}

// Voices are released while backend_ still exists. The shared pointer is cleared only if it is
// this module's, so a backend installed by another module stays.
AudioModule::~AudioModule() {
    releaseVoices();
    if (reg().backend == backend_.get()) reg().backend = nullptr;
}

void AudioModule::releaseVoices() {
    for (AudioSource* s : reg().sources) {
        dropVoice(s->voice_);
        for (auto& o : s->oneShots_) dropVoice(o.voice);
        // position_ is left alone, so the next Start resumes a clip 3 s in at 3 s.
        if (s->playing_) s->restart_ = true;  // a new backend picks it up where it is
    }
}

void AudioModule::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = MakeNullAudioBackend();
    // The old backend must still be alive and registered here, since dropVoice reaches it through
    // the registry pointer.
    releaseVoices();
    backend_ = std::move(backend);
    reg().backend = backend_.get();
}

void AudioModule::Audio(Scene&) {
    AudioBackend& b = *backend_;
    // Real frame time: pausing the game by time scale does not pause sound.
    const float dt = Time::unscaledDeltaTime();
    AudioListener* ear = AudioListener::active();
    if (ear) {
        const Transform& t = ear->transform();
        b.SetListener(t.position(), t.forward(), t.up(), reg().master);
        reg().warnedNoListener = false;
    } else {
        // Zero listener gain mutes the output, while the loop below still advances the sources.
        b.SetListener({}, Vector3::forward(), Vector3::up(), 0);
    }
    bool anyPlaying = false;
    for (size_t i = 0; i < reg().sources.size(); ++i) {
        AudioSource& s = *reg().sources[i];
        const float pitch = clampedPitch(s.pitch);
        const auto& ch = reg().channels;
        // The Master channel is multiplied in here; the separate listener volume went to
        // SetListener above. Volume 0.8 with Master 1 and Effects 0.5 gives 0.4.
        const float gain = s.mute ? 0.0f
                                  : clamped01(s.volume) * ch[static_cast<size_t>(AudioChannel::Master)] *
                                        ch[static_cast<size_t>(s.music ? AudioChannel::Music : AudioChannel::Effects)];
        // Written as a negation so that a NaN blend also counts as flat.
        const bool flat = !(s.spatialBlend > 0);
        const Vector3 pos = s.transform().position();
        const float minD = std::isfinite(s.minDistance) ? std::max(0.0f, s.minDistance) : 1.0f;
        // The far distance can't fall below the near one: a minimum of 10 with a maximum of 5
        // gives 10 for both.
        const float maxD = std::isfinite(s.maxDistance) ? std::max(minD, s.maxDistance) : 500.0f;
        // With 0.03 s left and frames of 0.02 s, the first pass leaves 0.01 and the second reaches
        // -0.01 and starts the clip in that same pass, from 0.
        if (s.delay_ >= 0) {
            s.delay_ -= dt;
            if (s.delay_ <= 0) {
                s.delay_ = -1;
                s.playing_ = true;
                s.paused_ = false;
                s.position_ = 0;
                s.restart_ = true;
            }
        }
        if (s.playing_ && s.clip) {
            // The starting pass adds no time; the position begins to move on the next one. If no
            // voice is available, the clip still runs its time, unheard.
            if (s.restart_) {
                if (s.voice_ < 0) s.voice_ = b.CreateVoice();
                if (s.voice_ >= 0) b.Start(s.voice_, *s.clip, s.position_, s.loop);
                s.restart_ = false;
            } else if (!s.paused_) {
                s.position_ += dt * pitch;
                const float len = s.clip->length();
                if (s.position_ >= len) {
                    // Keeps the overshoot: a 2 s loop that reaches 2.1 s goes on at 0.1 s. The
                    // backend isn't told, as its voice was started looping.
                    if (s.loop && len > 0) s.position_ = std::fmod(s.position_, len);
                    else {
                        s.playing_ = false;
                        s.position_ = 0;
                        if (s.voice_ >= 0) b.Stop(s.voice_);
                    }
                }
            }
            if (s.voice_ >= 0) b.Update(s.voice_, gain, pitch, pos, flat, minD, maxD);
        }
        for (auto& o : s.oneShots_) {
            if (o.voice < 0) {
                o.voice = b.CreateVoice();
                if (o.voice >= 0) b.Start(o.voice, *o.clip, 0, false);
            } else {
                o.position += dt * pitch;
            }
            // Clamped again because the scale has no upper bound: gain 0.8 at scale 2 would be 1.6
            // and is sent as 1.
            if (o.voice >= 0) b.Update(o.voice, clamped01(gain * o.volumeScale), pitch, pos, flat, minD, maxD);
        }
        // The voice must go before the entry is erased, because the entry holds its number.
        std::erase_if(s.oneShots_, [&](AudioSource::OneShot& o) {
            if (o.position < o.clip->length()) return false;
            dropVoice(o.voice);
            return true;
        });
        anyPlaying |= s.isPlaying();
    }
    // Warns once per stretch without a listener; the flag is cleared above as soon as one is
    // active.
    if (anyPlaying && !ear && !reg().warnedNoListener) {
        Log::Warning("audio: no enabled audio listener; sounds play unheard");
        reg().warnedNoListener = true;
    }
}

}  // namespace platform
