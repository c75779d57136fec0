#pragma once
/// Sound: short effects on mixing channels, one music stream, and three groups (effects, interface,
/// music), each with a volume under a master volume. The game plays sounds by name from a bank it
/// hands over once; every cue goes to the trace as {"kind":"sound","name":...} (with "side" when
/// the cue gives one, and "muted":true while the sound is muted), then to the back end in use:
/// SDL2_mixer in the window (see Mixer.h), none headless, a recording one in tests.
///
/// The service draws its random numbers (which pitch variant a play takes) from a generator of its
/// own, never from engine::Random, so that the game's seeded runs are the same with sound or without.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

enum class Group { Effects, Interface, Music };

/// "effects", "interface" or "music".
std::string_view GroupName(Group group);
/// The group of that name; nothing for any other text.
std::optional<Group> GroupNamed(std::string_view name);

/// How many pitch variants a sound with a pitch variation gets, spread evenly over its range.
inline constexpr int PITCH_VARIANTS = 5;

/// One effect of the bank.
struct SoundDefinition {
    std::string name;
    std::string file;  ///< an Ogg Vorbis file, mono (the engine pans it)
    Group group = Group::Effects;
    float volume = 1;          ///< 0..1, times its group's volume and the master volume
    float pitchVariation = 0;  ///< a fraction: each play takes a pitch within ± this (0: one pitch)
    int maxInstances = 1;      ///< how many may sound at once; one more stops the oldest
    /// Above 0: the sound comes in this many pitches, each `pitchStepSemitones` above the one
    /// before, and a play's `Cue::pitchStep` picks one (instead of a random variation).
    int pitchSteps = 0;
    float pitchStepSemitones = 2;
    bool ducksMusic = false;  ///< the music goes quieter while it sounds
};

/// One piece of music: streamed from its file, looped (seamlessly where the file's LOOPSTART and
/// LOOPLENGTH comments say where).
struct MusicDefinition {
    std::string name;
    std::string file;  ///< an Ogg Vorbis file, stereo
    float volume = 1;
};

struct SoundBank {
    std::vector<SoundDefinition> sounds;
    std::vector<MusicDefinition> music;
};

/// The pitch ratios (1 = as recorded) of a sound's variants, which a back end resamples once at
/// load: {1} for a sound of one pitch; PITCH_VARIANTS ratios from 1 - variation to 1 + variation;
/// or `pitchSteps` ratios rising from 1 by `pitchStepSemitones` each.
std::vector<float> PitchRatios(const SoundDefinition& sound);

/// The volumes a player sets: each 0..1.
struct Levels {
    float master = 1;
    float effects = 1;
    float interface = 1;
    float music = 1;
    bool muted = false;

    float Of(Group group) const;
    bool operator==(const Levels&) const = default;
};

/// The gain a sound or piece of music of `volume` in `group` plays at: 0 when muted.
float GainOf(float volume, Group group, const Levels& levels);

/// Where and how one cue sounds.
struct Cue {
    float pan = 0;          ///< -1 (left) to 1 (right)
    int pitchStep = 0;      ///< for sounds in pitch steps: which (0 first; past the last, the last)
    std::string_view side;  ///< traced as "side" when not empty
};

/// One play as the back end receives it, resolved.
struct PlayRequest {
    int sound = 0;    ///< index into the bank's sounds
    int variant = 0;  ///< index into PitchRatios of that sound
    float pan = 0;    ///< -1 to 1
};

/// What plays the sound. Every call comes from the main thread, between frames; none may block it.
class Backend {
public:
    virtual ~Backend() = default;
    /// Decodes the bank's effects (all their variants) and opens its music files. Called once per
    /// bank, before any play of it; the bank outlives the back end's use of it.
    virtual void Load(const SoundBank& bank) = 0;
    /// Starts one effect at once. Never called while muted or paused.
    virtual void Play(const PlayRequest& play) = 0;
    /// From now on the music is `music` (an index into the bank's music; -1: none): what plays
    /// fades out, then this fades in.
    virtual void SetMusic(int music) = 0;
    /// The volumes changed: sounds that play follow at once.
    virtual void SetLevels(const Levels& levels) = 0;
    /// Paused, nothing is heard (a minimised window); resumed, it goes on where it stopped.
    virtual void SetPaused(bool paused) = 0;
    /// Once a frame, after it is shown: fades, ducking, a lost device retried.
    virtual void Update(float seconds) = 0;
};

class Audio {
public:
    /// Plays sounds from `bank` from now on; the back end loads it at the next `Update` (the front
    /// ends call that after a frame is shown, so the first frame never waits for decoding).
    static void SetBank(std::shared_ptr<const SoundBank> bank);
    /// Whether the bank holds a sound of that name.
    static bool Has(std::string_view name);

    /// Plays the sound `name` (the trace first, then the back end). A name the bank does not hold
    /// is a programming error (the game's names are checked against its content at the start);
    /// without a bank the cue is only traced.
    static void Play(std::string_view name, const Cue& cue = {});
    /// The music from now on (empty: none). Traced as a sound when it changes; asking for the music
    /// that plays already changes nothing.
    static void PlayMusic(std::string_view name);
    /// The music asked for last; empty for none.
    static std::string_view Music();

    static void SetLevels(const Levels& levels);
    static const Levels& GetLevels();
    static void SetMuted(bool muted);
    static bool Muted() { return GetLevels().muted; }
    /// While paused (a minimised window) cues are traced but nothing plays; the music holds.
    static void SetPaused(bool paused);
    static bool Paused();

    /// Once a frame after it is shown: loads a new bank into the back end, then lets it fade,
    /// duck and retry.
    static void Update(float seconds);
    /// Uses `backend` (not owned; null: none) until replaced; it must outlive that. A new back end
    /// loads the bank at the next `Update`, and takes the music and volumes as they are.
    static void SetBackend(Backend* backend);
    static Backend* GetBackend();
};

/// A back end that keeps what it was asked, for tests.
class RecordingAudio final : public Backend {
public:
    struct Played {
        std::string name;
        int variant;
        float pan;
    };

    /// Installs itself as the back end; it uninstalls itself when destroyed.
    void Install();
    ~RecordingAudio() override;

    void Load(const SoundBank& bank) override;
    void Play(const PlayRequest& play) override;
    void SetMusic(int music) override;
    void SetLevels(const Levels& levels) override { _levels = levels; }
    void SetPaused(bool paused) override { _paused = paused; }
    void Update(float /*seconds*/) override {}

    const std::vector<Played>& Plays() const { return _plays; }
    /// Every music asked for, in order ("" for none).
    const std::vector<std::string>& MusicChanges() const { return _music; }
    int Loads() const { return _loads; }
    const Levels& LastLevels() const { return _levels; }
    bool IsPaused() const { return _paused; }

private:
    const SoundBank* _bank = nullptr;
    std::vector<Played> _plays;
    std::vector<std::string> _music;
    Levels _levels;
    bool _paused = false;
    int _loads = 0;
};

}  // namespace engine::audio
