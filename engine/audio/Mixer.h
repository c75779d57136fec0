#pragma once
/// The real sound: a back end on SDL2_mixer. It opens the default output (44.1 kHz, 16-bit stereo;
/// SDL converts for a device that wants another format), mixes on SDL's audio thread, and keeps
/// SDL_mixer inside Mixer.cpp.
///
///   Effects are decoded once, at `Load`, each in all its pitch variants (resampled here: SDL_mixer
///   has no pitch control), so a play only starts a channel: nothing is decoded or allocated then.
///   The music streams from its file; a change fades the old one out over MUSIC_FADE_SECONDS, then
///   the new one in. SDL_mixer loops an Ogg file seamlessly between the LOOPSTART and LOOPLENGTH
///   (or LOOPEND) comments, in samples; without them it loops the whole file.
///   While a sound that ducks plays, the music goes down to DUCKED_MUSIC and comes back after.
///   An output that cannot be opened, or one lost while playing (unplugged), is one line in the log;
///   the game goes on silent, and the output is tried again every RETRY_SECONDS.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

union SDL_Event;

namespace engine::audio {

class Mixer final : public Backend {
public:
    static constexpr float MUSIC_FADE_SECONDS = 0.5f;
    static constexpr float DUCKED_MUSIC = 0.35f;
    /// How fast the ducked music goes down and comes back up: the whole way in these times.
    static constexpr float DUCK_DOWN_SECONDS = 0.15f;
    static constexpr float DUCK_UP_SECONDS = 0.6f;
    static constexpr float RETRY_SECONDS = 5;
    static constexpr int CHANNELS = 24;
    static constexpr int FREQUENCY = 44100;

    /// Opens the output (a failure is logged, and retried later). Installs itself as the back end
    /// with Install().
    Mixer();
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    /// Makes this the audio's back end until it is destroyed.
    void Install();
    /// Whether the output is open now.
    bool IsOpen() const { return _open; }
    /// Whether someone may hear it: open, on a driver other than SDL's "dummy", which discards all.
    bool IsHeard() const;

    void Load(const SoundBank& bank) override;
    void Play(const PlayRequest& play) override;
    void SetMusic(int music) override;
    void SetLevels(const Levels& levels) override;
    void SetPaused(bool paused) override;
    void Update(float seconds) override;

private:
    struct Loaded;
    struct ChannelState {
        int sound = -1;
        std::uint64_t started = 0;  ///< play order, for stopping the oldest
    };

    /// Opens the output and, if a bank was loaded, decodes it anew. Logs the first failure only.
    bool Open();
    void Close();
    void Decode();
    void ApplyMusicVolume();
    void ApplyChannelVolume(int channel);
    /// SDL's event watch: notes an output that went away.
    friend int WatchOutputs(void* mixer, SDL_Event* event);

    bool _tried = false;  ///< the output was tried once
    bool _open = false;
    bool _failed = false;            ///< a failure was logged and not yet followed by an opening
    float _sinceFailure = 0;         ///< seconds since the output failed
    std::atomic<bool> _lost{false};  ///< set by SDL's event thread when the output goes
    bool _subsystem = false;         ///< SDL's audio subsystem is initialised by us
    const SoundBank* _bank = nullptr;
    std::unique_ptr<Loaded> _loaded;
    std::array<ChannelState, CHANNELS> _channels{};
    std::uint64_t _plays = 0;
    Levels _levels;
    bool _paused = false;
    int _musicWanted = -1;
    int _musicPlaying = -1;
    float _duck = 1;
};

}  // namespace engine::audio
