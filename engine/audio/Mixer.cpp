/*
 * Plays the bank through SDL_mixer. Load decodes all effects up front, Play then only chooses a
 * channel and starts a ready chunk, and Update does the work that takes time: music changes,
 * ducking, and closing or reopening the output. Requests are stored even while the output is
 * closed, so a later Open can decode the bank again and carry on with the current settings. SDL's
 * event watch touches nothing but an atomic flag, which Update picks up.
 */
#include "engine/audio/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine::audio {
namespace {

constexpr int OUTPUT_CHANNELS = 2;
/// Frames a callback of the audio thread mixes: ~23 ms at 44.1 kHz.
constexpr int BUFFER_FRAMES = 1024;
constexpr int FADE_MS = static_cast<int>(Mixer::MUSIC_FADE_SECONDS * 1000);

// Converts a gain to SDL_mixer's integer scale of 0 to 128: 0.5 becomes 64.
int MixerVolume(float gain) {
    return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

/// Left and right gains (0..255) for `pan`: equal power, both full in the middle.
std::pair<Uint8, Uint8> PanGains(float pan) {
    constexpr float quarter = 0.785398163f;  // pi / 4
    // Pan -1, 0 and 1 become 0, pi/4 and pi/2, so the cosine falls from left to right while the
    // sine rises.
    const float angle = (pan + 1.0f) * quarter;
    // The factor sqrt(2) lifts the middle, where both gains are 0.707, to 255. Off centre the
    // nearer side would exceed that and is clamped: pan 0.5 gives about 138 left and 255 right.
    const auto side = [](float gain) {
        return static_cast<Uint8>(std::clamp(std::lround(gain * std::sqrt(2.0f) * 255.0f), 0L, 255L));
    };
    return {side(std::cos(angle)), side(std::sin(angle))};
}

}  // namespace

// Declared here because Open and Close take its address before the definition, and the friend
// declaration in the class does not make the name visible to them. It must stay outside the
// unnamed namespace to be that friend.
int WatchOutputs(void* mixer, SDL_Event* event);

/// The decoded bank: every variant of every effect, in the output's format, and the music opened.
struct Mixer::Loaded {
    std::vector<std::vector<Mix_Chunk*>> chunks;       ///< by sound, by variant; null: none
    // Chunks made from these samples point into them without owning them. Growing the outer vector
    // moves the inner ones but leaves their buffers in place, so those pointers stay valid.
    std::vector<std::vector<std::int16_t>> resampled;  ///< the samples of resampled variants
    std::vector<Mix_Music*> music;                     ///< by music; null: none

    // The body runs before the members are destroyed, so the chunks are freed while the samples
    // they point to still exist.
    ~Loaded() {
        for (auto& variants : chunks)
            for (Mix_Chunk* chunk : variants)
                if (chunk)
                    Mix_FreeChunk(chunk);
        for (Mix_Music* piece : music)
            if (piece)
                Mix_FreeMusic(piece);
    }
};

Mixer::Mixer() = default;

Mixer::~Mixer() {
    // Uninstalls only itself; a back end installed later is left alone.
    if (Audio::GetBackend() == this)
        Audio::SetBackend(nullptr);
    Close();
}

void Mixer::Install() {
    Audio::SetBackend(this);
}

bool Mixer::IsHeard() const {
    const char* driver = _open ? SDL_GetCurrentAudioDriver() : nullptr;
    return driver && std::strcmp(driver, "dummy") != 0;
}

// Gathers any failure into one string, so a single path logs it, restarts the retry clock and
// undoes the partial start through Close. On success the channel and music records start empty,
// which makes Update start the wanted music again.
bool Mixer::Open() {
    _tried = true;
    std::string failure;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = SDL_GetError();
    } else {
        _subsystem = true;
        // Mix_Init returns the decoders that are available, so the Ogg bit itself is tested.
        if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
            failure = std::string("no Ogg Vorbis decoder: ") + Mix_GetError();
        else if (Mix_OpenAudioDevice(FREQUENCY, AUDIO_S16SYS, OUTPUT_CHANNELS, BUFFER_FRAMES, nullptr, 0) !=
                 0)
            failure = Mix_GetError();
    }
    if (!failure.empty()) {
        // Retries keep failing while no device is there; only the first failure after a working
        // state is logged.
        if (!_failed)
            Log::Error("Sound is off: " + failure);
        _failed = true;
        _sinceFailure = 0;
        Close();
        return false;
    }
    if (_failed)
        Log::Info("Sound is back on");
    _failed = false;
    _open = true;
    _lost = false;
    Mix_AllocateChannels(CHANNELS);
    SDL_AddEventWatch(&WatchOutputs, this);
    _channels = {};
    _musicPlaying = -1;
    _duck = 1;
    // Close discarded the decoded bank, so reopening has to decode it again. On a first Load, this
    // is also where the decoding happens.
    if (_bank)
        Decode();
    for (int channel = 0; channel < CHANNELS; ++channel) ApplyChannelVolume(channel);
    if (_paused)
        Mix_Pause(-1);
    return true;
}

// The watch goes first, so no event reaches this object afterwards. Playback is halted before the
// chunks are freed, and they are freed while the mixer is still open. The flags make a second
// call, or a call after a failed Open, do only what is left to undo.
void Mixer::Close() {
    if (_open) {
        SDL_DelEventWatch(&WatchOutputs, this);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        _loaded.reset();
        Mix_CloseAudio();
        _open = false;
    }
    _loaded.reset();
    if (_subsystem) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystem = false;
    }
}

// May run on another thread, so it only sets the atomic flag and leaves closing to Update. The
// removal of a recording device is ignored, and so is the return value of an event watch.
int WatchOutputs(void* mixer, SDL_Event* event) {
    // Only this back end opens an output, so an output that goes is this one.
    if (event->type == SDL_AUDIODEVICEREMOVED && !event->adevice.iscapture)
        static_cast<Mixer*>(mixer)->_lost = true;
    return 1;
}

void Mixer::Load(const SoundBank& bank) {
    _bank = &bank;
    // If the output was tried but is closed, only the bank pointer is kept; the Open that succeeds
    // later decodes it.
    if (!_tried)
        Open();
    else if (_open)
        Decode();
}

void Mixer::Decode() {
    // Channels may still be playing chunks of the old bank, which are freed when _loaded is
    // replaced at the end.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    _channels = {};
    _musicPlaying = -1;
    auto loaded = std::make_unique<Loaded>();
    for (const SoundDefinition& sound : _bank->sounds) {
        // Added before decoding, so a sound that fails keeps its place with an empty list. Indices
        // still match the bank, and Play ignores that sound.
        std::vector<Mix_Chunk*>& variants = loaded->chunks.emplace_back();
        Mix_Chunk* base = Mix_LoadWAV(sound.file.c_str());
        if (!base) {
            Log::Error("Sound " + sound.name + " cannot be decoded from " + sound.file + ": " +
                       Mix_GetError());
            continue;
        }
        // The output is 16-bit stereo: a frame is two samples.
        const auto* samples = reinterpret_cast<const std::int16_t*>(base->abuf);
        const std::size_t frames = base->alen / (sizeof(std::int16_t) * OUTPUT_CHANNELS);
        for (const float ratio : PitchRatios(sound)) {
            // A ratio of exactly 1 uses the decoded chunk itself. Fewer than two frames cannot be
            // interpolated, and frames - 2 below would wrap around.
            if (ratio == 1.0f || frames < 2) {
                variants.push_back(base);
                // The samples pointer stays usable for the remaining ratios, because the chunk
                // lives on in the variants list.
                base = nullptr;  // owned by the variants now
                continue;
            }
            // A higher pitch is the same sound read faster: linear interpolation between frames.
            const auto outFrames = static_cast<std::size_t>(static_cast<double>(frames - 1) / ratio) + 1;
            std::vector<std::int16_t>& out = loaded->resampled.emplace_back(outFrames * OUTPUT_CHANNELS);
            for (std::size_t i = 0; i < outFrames; ++i) {
                const double position = static_cast<double>(i) * ratio;
                // Capping at frames - 2 keeps from + 1 inside the sound. With 1001 frames and a
                // ratio of 1.25 there are 801 output frames; the last reads position 1000, which
                // becomes frame 999 with fraction 1, exactly the final input frame.
                const auto from = std::min(static_cast<std::size_t>(position), frames - 2);
                const double fraction = std::min(position - static_cast<double>(from), 1.0);
                for (int c = 0; c < OUTPUT_CHANNELS; ++c) {
                    const double a = samples[from * OUTPUT_CHANNELS + c];
                    const double b = samples[(from + 1) * OUTPUT_CHANNELS + c];
                    out[i * OUTPUT_CHANNELS + c] =
                        static_cast<std::int16_t>(std::lround(a + (b - a) * fraction));
                }
            }
            // SDL_mixer does not copy this buffer, so it has to live in loaded->resampled as long
            // as the chunk does.
            variants.push_back(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out.data()),
                                                 static_cast<Uint32>(out.size() * sizeof(std::int16_t))));
        }
        if (base)  // every variant was resampled: the decoded original is not kept
            Mix_FreeChunk(base);
    }
    for (const MusicDefinition& music : _bank->music) {
        Mix_Music* piece = Mix_LoadMUS(music.file.c_str());
        if (!piece)
            Log::Error("Music " + music.name + " cannot be opened from " + music.file + ": " +
                       Mix_GetError());
        // A null is stored for a file that failed, so that later pieces keep their index in the
        // bank.
        loaded->music.push_back(piece);
    }
    _loaded = std::move(loaded);
}

void Mixer::ApplyChannelVolume(int channel) {
    const ChannelState& state = _channels[static_cast<std::size_t>(channel)];
    if (!_open || !_bank || state.sound < 0)
        return;
    const SoundDefinition& sound = _bank->sounds[static_cast<std::size_t>(state.sound)];
    Mix_Volume(channel, MixerVolume(GainOf(sound.volume, sound.group, _levels)));
}

// Ducking multiplies the gain: a gain of 0.5 ducked to 0.35 is 0.175, or 22 on the mixer's scale.
void Mixer::ApplyMusicVolume() {
    if (!_open || !_bank || _musicPlaying < 0)
        return;
    const MusicDefinition& music = _bank->music[static_cast<std::size_t>(_musicPlaying)];
    Mix_VolumeMusic(MixerVolume(GainOf(music.volume, Group::Music, _levels) * _duck));
}

void Mixer::Play(const PlayRequest& play) {
    if (!_open || !_loaded || _paused)
        return;
    const auto& variants = _loaded->chunks.at(static_cast<std::size_t>(play.sound));
    // Also catches a sound that could not be decoded, whose list is empty.
    if (play.variant < 0 || static_cast<std::size_t>(play.variant) >= variants.size())
        return;
    Mix_Chunk* chunk = variants[static_cast<std::size_t>(play.variant)];
    const SoundDefinition& sound = _bank->sounds[static_cast<std::size_t>(play.sound)];
    // The channel: the oldest instance of this sound when it sounds as often as it may; else a free
    // one; else the oldest of all gives way.
    int instances = 0;
    int oldestOfSound = -1;
    int oldest = -1;
    int free = -1;
    for (int channel = 0; channel < CHANNELS; ++channel) {
        const ChannelState& state = _channels[static_cast<std::size_t>(channel)];
        // SDL_mixer decides what is still sounding; a ChannelState keeps its sound after the sound
        // has ended.
        if (!Mix_Playing(channel)) {
            if (free < 0)
                free = channel;
            continue;
        }
        if (oldest < 0 || state.started < _channels[static_cast<std::size_t>(oldest)].started)
            oldest = channel;
        if (state.sound == play.sound) {
            ++instances;
            if (oldestOfSound < 0 ||
                state.started < _channels[static_cast<std::size_t>(oldestOfSound)].started)
                oldestOfSound = channel;
        }
    }
    // The instance limit comes first, even when channels are free: with maxInstances 2 and two
    // sounding, the older one is replaced. If no channel is free, the longest-running sound of any
    // kind is cut off.
    int channel = instances >= sound.maxInstances ? oldestOfSound : free >= 0 ? free : oldest;
    if (channel < 0)
        return;
    if (Mix_Playing(channel))
        Mix_HaltChannel(channel);  // its panning goes with it
    ChannelState& state = _channels[static_cast<std::size_t>(channel)];
    state.sound = play.sound;
    // A rising counter gives each play a distinct age, so the oldest is well defined even within
    // one frame.
    state.started = ++_plays;
    // Volume and panning first, so the first samples mixed are already right.
    ApplyChannelVolume(channel);
    const auto [left, right] = PanGains(play.pan);
    Mix_SetPanning(channel, left, right);
    Mix_PlayChannel(channel, chunk, 0);
}

// Only notes the wish; Update makes the change. If two requests arrive during one fade-out, only
// the later one starts.
void Mixer::SetMusic(int music) {
    _musicWanted = music;
}

void Mixer::SetLevels(const Levels& levels) {
    _levels = levels;
    for (int channel = 0; channel < CHANNELS; ++channel) ApplyChannelVolume(channel);
    ApplyMusicVolume();
}

void Mixer::SetPaused(bool paused) {
    if (_paused == paused)
        return;
    // Recorded even while the output is closed, so Open and Update can honour it later.
    _paused = paused;
    if (!_open)
        return;
    if (paused) {
        // Mix_Pause covers the effect channels only; the music needs its own call.
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void Mixer::Update(float seconds) {
    // exchange reads and clears the flag in one step, so a loss reported meanwhile is not
    // overwritten. Setting _failed keeps the retries quiet and lets the next successful Open log
    // that sound is back.
    if (_open && _lost.exchange(false)) {
        Close();
        Log::Error("Sound is off: the output device was lost");
        _failed = true;
        _sinceFailure = 0;
    }
    if (!_tried) {
        Open();
    } else if (!_open) {
        _sinceFailure += seconds;
        // Time adds up across frames until RETRY_SECONDS is reached; a failed Open sets it back to
        // zero. This comes before the pause test, so retries go on while paused.
        if (_sinceFailure < RETRY_SECONDS || !Open())
            return;
    }
    if (!_open || _paused || !_loaded)
        return;

    // The music asked for: the old one fades out, then the new one fades in.
    if (_musicWanted != _musicPlaying) {
        if (Mix_PlayingMusic()) {
            // The fade-out spans many frames; it is started once and then left to finish.
            if (Mix_FadingMusic() != MIX_FADING_OUT)
                Mix_FadeOutMusic(FADE_MS);
        } else {
            // Taken over even when the piece is null, so a file that could not be opened is not
            // tried again each frame.
            _musicPlaying = _musicWanted;
            Mix_Music* piece =
                _musicPlaying >= 0 ? _loaded->music.at(static_cast<std::size_t>(_musicPlaying)) : nullptr;
            if (piece) {
                ApplyMusicVolume();
                Mix_FadeInMusic(piece, -1, FADE_MS);
            }
        }
    }

    // Ducking: down quickly under a sting, back up slowly after it.
    bool ducking = false;
    for (int channel = 0; channel < CHANNELS && !ducking; ++channel) {
        const int sound = _channels[static_cast<std::size_t>(channel)].sound;
        // Mix_Playing is needed because the channel still names its last sound after that has
        // finished.
        ducking =
            sound >= 0 && _bank->sounds[static_cast<std::size_t>(sound)].ducksMusic && Mix_Playing(channel);
    }
    const float target = ducking ? DUCKED_MUSIC : 1.0f;
    if (_duck != target) {
        // The full way is 0.65, so going down in 0.15 s is about 4.33 per second: a frame of 0.03
        // s takes 1 to 0.87. Coming up in 0.6 s, the same frame adds about 0.03.
        const float rate = (1.0f - DUCKED_MUSIC) / (ducking ? DUCK_DOWN_SECONDS : DUCK_UP_SECONDS);
        // max and min stop exactly at the target, so the comparison above becomes false and the
        // volume is no longer set each frame.
        _duck = ducking ? std::max(target, _duck - rate * seconds) : std::min(target, _duck + rate * seconds);
        ApplyMusicVolume();
    }
}

}  // namespace engine::audio
