#pragma once
// Sound sources and the listener. Playback is timed by the engine's real frame time (time scale
// does not pause audio), so whether a source is playing is the same with or without a device;
// a backend (OpenAL, or the null one when headless, muted or without a device) only makes it heard.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace platform {

class AudioBackend;

/// The player's volume controls: every source is heard at its own volume × Master × its channel's.
enum class AudioChannel { Master, Effects, Music };

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = true;       ///< plays whenever it becomes enabled
    bool loop = false;
    float volume = 1;              ///< 0..1
    float pitch = 1;               ///< playback speed, clamped to 0.05..4
    float spatialBlend = 1;        ///< 0: heard as is (2-D); above 0: placed at the object (3-D)
    float minDistance = 1;         ///< m of full volume
    float maxDistance = 500;       ///< m where it falls silent
    bool mute = false;
    bool music = false;            ///< on the music channel; otherwise on the effects channel

    /// Plays the clip from the start (restarting it).
    void Play();
    /// Plays after `seconds` of real time.
    void PlayDelayed(float seconds);
    /// Plays another clip once over whatever plays, at volume × scale; Stop ends it too.
    void PlayOneShot(const std::shared_ptr<AudioClip>& other, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();
    /// The clip (or a one-shot) is playing or waiting for its delay.
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const { return position_; }

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeBuilder<AudioSource>& t);

private:
    friend class AudioModule;
    struct OneShot { std::shared_ptr<AudioClip> clip; float position = 0; float volumeScale = 1; int voice = -1; };
    bool playing_ = false, paused_ = false;
    float position_ = 0;
    float delay_ = -1;             // real seconds left before a delayed start; < 0: none
    bool restart_ = false;         // the backend voice must (re)start from position_
    int voice_ = -1;
    std::vector<OneShot> oneShots_;
};

/// Where sounds are heard from. The active listener is the most recently enabled one still
/// enabled; with none enabled, nothing is heard (sources keep their timing).
class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    static AudioListener* active();
    /// Master volume 0..1; kept across scene loads.
    static float volume();
    static void setVolume(float v);
    /// The player's setting of a channel, 0..1 (apart from the master volume above, which fades use).
    static float channelVolume(AudioChannel c);
    static void setChannelVolume(AudioChannel c, float v);
    static void Describe(TypeBuilder<AudioListener>& t);
};

/// A voice output; the null backend accepts everything and plays nothing.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual int CreateVoice() = 0;                 ///< -1 when out of voices
    virtual void DestroyVoice(int voice) = 0;
    virtual void Start(int voice, const AudioClip& clip, float offset, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    /// Gain 0..1, pitch, world position (engine frame), 2-D flag and distances.
    virtual void Update(int voice, float gain, float pitch, const Vector3& position, bool flat, float minDistance, float maxDistance) = 0;
    virtual void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up, float gain) = 0;
    /// Whether the last calls left the library without an error (tests).
    virtual bool healthy() const { return true; }
};

/// OpenAL mixing into memory instead of a device: what the player would hear, for capture and tests.
class LoopbackAudioBackend : public AudioBackend {
public:
    /// The next `frames` frames of the mix, mono, full scale ±1.
    virtual std::vector<float> Render(int frames) = 0;
};

std::unique_ptr<AudioBackend> MakeNullAudioBackend();
/// OpenAL Soft on the default device; null (logged once) when no device opens.
std::unique_ptr<AudioBackend> MakeOpenAlBackend();
/// OpenAL Soft rendering at `sampleRate` into memory; null when the library has no loopback device.
std::unique_ptr<LoopbackAudioBackend> MakeOpenAlLoopbackBackend(int sampleRate = 22050);

/// F10: advances every source by the real frame time and hands poses and gains to the backend.
class AudioModule : public EngineModule {
public:
    /// Null backend when headless or muted; otherwise OpenAL, falling back to null.
    explicit AudioModule(const EngineOptions& options);
    ~AudioModule() override;
    void Audio(Scene& scene) override;
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

private:
    void releaseVoices();
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace platform
