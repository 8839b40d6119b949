/*
 * Plays voices through OpenAL, either on the default device or mixed into memory. Both factories
 * open a device, make a context current and only then build the backend, which takes ownership of
 * both and closes them. Voice numbers index a table of OpenAL sources, and clip samples are
 * uploaded once per clip id and shared between voices. Error state is gathered after the calls,
 * logged once and remembered. A helper mutes the process's error stream while the real device is
 * probed.
 */
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/log.h"

namespace platform {

namespace {

/// Our frame is x right, y up, z forward; OpenAL's looks down -z, so z flips.
void alVec(const Vector3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// A zero in sources_ marks a free slot, and at() returns zero for a bad number too, so calls on a
// destroyed voice do nothing.
class OpenAlBackend : public LoopbackAudioBackend {
public:
    /// `render` is the loopback device's mixing call, null for a real device.
    OpenAlBackend(ALCdevice* d, ALCcontext* c, LPALCRENDERSAMPLESSOFT render = nullptr)
        : device_(d), context_(c), render_(render) {
        // Needs the context to be current already. Gain falls in a straight line between the two
        // distances: with 1 and 500, full up to 1, half at 250.5, silent from 500.
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
        check();
    }
    // The order matters: OpenAL refuses to delete a buffer still attached to a source, a context
    // should not be current when destroyed, and the device can close only after its context.
    ~OpenAlBackend() override {
        for (ALuint s : sources_) if (s) { alSourceStop(s); alDeleteSources(1, &s); }
        for (auto& [id, buf] : buffers_) alDeleteBuffers(1, &buf);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }
    const char* name() const override { return render_ ? "openal loopback" : "openal"; }
    std::vector<float> Render(int frames) override {
        // One float per frame, as the loopback mix is mono. Without a render call the result is
        // silence; a negative count gives an empty vector.
        std::vector<float> out(static_cast<size_t>(std::max(0, frames)), 0.0f);
        if (render_ && frames > 0) render_(device_, out.data(), frames);
        return out;
    }

    int CreateVoice() override {
        ALuint s = 0;
        alGenSources(1, &s);
        // Reads the error itself instead of calling check(), so running out of sources gives -1
        // without marking the backend unhealthy.
        if (alGetError() != AL_NO_ERROR || !s) return -1;
        // Fills the first free slot: with slots 0 and 2 in use, the new voice is 1. Numbers
        // already handed out don't shift.
        for (size_t i = 0; i < sources_.size(); ++i)
            if (!sources_[i]) { sources_[i] = s; return static_cast<int>(i); }
        sources_.push_back(s);
        return static_cast<int>(sources_.size()) - 1;
    }
    void DestroyVoice(int v) override {
        if (ALuint s = at(v)) {
            alSourceStop(s);
            alDeleteSources(1, &s);
            // The slot is zeroed rather than erased, which would renumber the voices after it.
            sources_[static_cast<size_t>(v)] = 0;
            check();
        }
    }
    void Start(int v, const AudioClip& clip, float offset, bool loop) override {
        ALuint s = at(v);
        if (!s) return;
        // A source must be stopped before its buffer can be changed. The offset is set after the
        // buffer it refers to and takes effect with the play call.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer(clip)));
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(s, AL_SEC_OFFSET, std::max(0.0f, offset));
        alSourcePlay(s);
        check();
    }
    void Stop(int v) override {
        if (ALuint s = at(v)) { alSourceStop(s); check(); }
    }
    void SetPaused(int v, bool paused) override {
        if (ALuint s = at(v)) {
            // Playing a paused source resumes it, but on one already playing it would restart from
            // the beginning, so callers should unpause just what they paused.
            if (paused) alSourcePause(s); else alSourcePlay(s);
            check();
        }
    }
    void Update(int v, float gain, float pitch, const Vector3& p, bool flat, float minD, float maxD) override {
        ALuint s = at(v);
        if (!s) return;
        // A flat sound sits at zero relative to the listener, so neither direction nor distance
        // alters it.
        float pos[3] = {0, 0, 0};
        if (!flat) alVec(p, pos);
        alSourcei(s, AL_SOURCE_RELATIVE, flat ? AL_TRUE : AL_FALSE);
        alSourcefv(s, AL_POSITION, pos);
        alSourcef(s, AL_GAIN, gain);
        alSourcef(s, AL_PITCH, pitch);
        // The floor keeps the near distance above zero, and the far one is held at or above it: 0
        // and 0 are sent as 0.01 and 0.01.
        alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, minD));
        alSourcef(s, AL_MAX_DISTANCE, std::max(std::max(0.01f, minD), maxD));
        check();
    }
    void SetListener(const Vector3& p, const Vector3& f, const Vector3& u, float gain) override {
        // OpenAL takes the orientation as six floats, forward and then up.
        float pos[3], o[6];
        alVec(p, pos);
        alVec(f, o);
        alVec(u, o + 3);
        alListenerfv(AL_POSITION, pos);
        alListenerfv(AL_ORIENTATION, o);
        alListenerf(AL_GAIN, gain);
        check();
    }
    bool healthy() const override { return healthy_; }

private:
    ALuint at(int v) const { return v >= 0 && static_cast<size_t>(v) < sources_.size() ? sources_[static_cast<size_t>(v)] : 0; }
    // Uploads a clip on first use and finds it by id afterwards. OpenAL copies the samples, so the
    // clip may be freed while its buffer lives on until the destructor.
    ALuint buffer(const AudioClip& clip) {
        auto it = buffers_.find(clip.id());
        if (it != buffers_.end()) return it->second;
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.data().data(),
                     static_cast<ALsizei>(clip.data().size() * sizeof(int16_t)), clip.frequency());
        check();
        buffers_.emplace(clip.id(), b);
        return b;
    }
    // Reading the error also clears it, so each check covers the calls since the last one. Just
    // the first error is logged; healthy_ then stays false.
    void check() {
        ALenum e = alGetError();
        if (e == AL_NO_ERROR) return;
        if (healthy_) Log::Warning("audio: OpenAL error " + std::to_string(e));
        healthy_ = false;
    }
    ALCdevice* device_;
    ALCcontext* context_;
    LPALCRENDERSAMPLESSOFT render_;
    std::vector<ALuint> sources_;
    std::unordered_map<uint64_t, ALuint> buffers_;
    bool healthy_ = true;
};

}  // namespace

namespace {
// The sound libraries report every driver they probe on the error stream; without a device that
// is a screenful. The game says what matters in one line of its own.
class QuietErrorStream {
public:
    // Flushes first so that text already buffered still reaches the real stream. If the stream
    // can't be saved or the sink opened, nothing is redirected. The descriptor is process-wide, so
    // output from other threads is hidden too.
    QuietErrorStream() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && sink >= 0) dup2(sink, STDERR_FILENO);
        if (sink >= 0) close(sink);
    }
    ~QuietErrorStream() {
        // Flushed before the switch back, so text buffered meanwhile goes to the sink as well.
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietErrorStream(const QuietErrorStream&) = delete;
    QuietErrorStream& operator=(const QuietErrorStream&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

std::unique_ptr<AudioBackend> MakeOpenAlBackend() {
    ALCdevice* d = nullptr;
    ALCcontext* c = nullptr;
    bool current = false;
    {
        // The block ends before the log lines below, so those are written with the error stream
        // restored.
        QuietErrorStream quiet;
        d = alcOpenDevice(nullptr);
        if (d) {
            c = alcCreateContext(d, nullptr);
            current = c && alcMakeContextCurrent(c);
            // After closing, d keeps its value and is merely tested for null below, which tells a
            // missing device from one that gave no context.
            if (!current) {
                if (c) alcDestroyContext(c);
                alcCloseDevice(d);
            }
        }
    }
    if (!d) {
        Log::Line("audio: no sound device; playing silently");
        return nullptr;
    }
    if (!current) {
        Log::Line("audio: the sound device gave no context; playing silently");
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(d, c);
}

std::unique_ptr<LoopbackAudioBackend> MakeOpenAlLoopbackBackend(int sampleRate) {
    // The loopback calls are an extension, so their addresses are looked up at run time, and all
    // three must be found.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return nullptr;
    ALCdevice* d = open(nullptr);
    if (!d) return nullptr;
    // The rate is forced into range: a request for 4000 renders at 8000.
    const ALCint rate = std::clamp(sampleRate, 8000, 96000);
    if (!supported(d, rate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(d);
        return nullptr;
    }
    // Pairs of name and value ended by a zero. Mono float must match the buffer that Render
    // passes.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, rate, 0};
    ALCcontext* c = alcCreateContext(d, attributes);
    if (!c || !alcMakeContextCurrent(c)) {
        if (c) alcDestroyContext(c);
        alcCloseDevice(d);
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(d, c, render);
}

}  // namespace platform
