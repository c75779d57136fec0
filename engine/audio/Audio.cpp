/*
 * Keeps one process-wide audio state and turns sound and music names into indices for whichever
 * back end is installed. Setters record what is wanted first and forward it only while the back
 * end holds the current bank. Otherwise the next Update loads the bank and then replays levels,
 * pause and music, so callers may set things up in any order. Cues are traced before anything can
 * drop them. The recording back end at the end stores the requests it receives, and a reset hook
 * puts the state back to its defaults.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "engine/core/Fatal.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Trace.h"

namespace engine::audio {
namespace {

/// A small generator of the audio's own (SplitMix64): the game's random source is never touched.
class VariantRandom {
public:
    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    // A fixed start value makes the sequence of variants the same in each run that plays the same
    // cues.
    std::uint64_t _state = 0x5EED0A0D10ull;
};

struct State {
    std::shared_ptr<const SoundBank> bank;
    // The transparent comparator lets a string_view be looked up without building a std::string
    // first.
    std::map<std::string, int, std::less<>> soundIndex;
    std::map<std::string, int, std::less<>> musicIndex;
    // Runs parallel to bank->sounds, so the index found in soundIndex is valid here too.
    std::vector<int> variants;          ///< per sound: how many pitch variants it has
    const SoundBank* loaded = nullptr;  ///< the bank the back end holds
    Backend* backend = nullptr;
    Levels levels;
    bool paused = false;
    std::string music;
    VariantRandom random;
};

// Built on first use, so it does not depend on the initialisation order of other source files. No
// lock guards the fields.
State& Current() {
    static State state;
    return state;
}

// Gives -1 both for no music and for a name the bank lacks. The latter can happen because
// PlayMusic accepts any name while no bank is set.
int MusicIndex(const State& state) {
    if (state.music.empty())
        return -1;
    const auto found = state.musicIndex.find(state.music);
    return found == state.musicIndex.end() ? -1 : found->second;
}

// Indices mean something only for the bank the back end loaded, so this guards the forwarding
// calls outside Update.
bool BackendHoldsBank(const State& state) {
    return state.backend && state.bank && state.loaded == state.bank.get();
}

}  // namespace

std::string_view GroupName(Group group) {
    switch (group) {
        case Group::Effects:
            return "effects";
        case Group::Interface:
            return "interface";
        case Group::Music:
            return "music";
    }
    return "effects";
}

// Searches through GroupName, so the two directions cannot drift apart. A new group must be added
// to this list as well as to the switch.
std::optional<Group> GroupNamed(std::string_view name) {
    for (const Group group : {Group::Effects, Group::Interface, Group::Music})
        if (GroupName(group) == name)
            return group;
    return std::nullopt;
}

std::vector<float> PitchRatios(const SoundDefinition& sound) {
    std::vector<float> ratios;
    if (sound.pitchSteps > 0) {
        for (int step = 0; step < sound.pitchSteps; ++step)
            ratios.push_back(std::pow(2.0f, static_cast<float>(step) * sound.pitchStepSemitones / 12.0f));
    } else if (sound.pitchVariation > 0) {
        for (int i = 0; i < PITCH_VARIANTS; ++i) {
            // Maps i = 0..4 to -1, -0.5, 0, 0.5, 1. A variation of 0.1 thus gives 0.9, 0.95, 1,
            // 1.05 and 1.1.
            const float spread = 2.0f * static_cast<float>(i) / (PITCH_VARIANTS - 1) - 1.0f;
            ratios.push_back(1.0f + sound.pitchVariation * spread);
        }
    } else {
        ratios.push_back(1.0f);
    }
    return ratios;
}

float Levels::Of(Group group) const {
    switch (group) {
        case Group::Effects:
            return effects;
        case Group::Interface:
            return interface;
        case Group::Music:
            return music;
    }
    return 1;
}

// The three volumes multiply: 0.8 in a group at 0.5 under a master of 0.5 gives 0.2. The clamp
// keeps out-of-range settings from amplifying.
float GainOf(float volume, Group group, const Levels& levels) {
    if (levels.muted)
        return 0;
    return std::clamp(volume * levels.Of(group) * levels.master, 0.0f, 1.0f);
}

void Audio::SetBank(std::shared_ptr<const SoundBank> bank) {
    State& state = Current();
    state.bank = std::move(bank);
    state.soundIndex.clear();
    state.musicIndex.clear();
    state.variants.clear();
    // Forces a reload at the next Update, even if the new bank happens to sit at the old one's
    // address.
    state.loaded = nullptr;
    if (!state.bank)
        return;
    for (std::size_t i = 0; i < state.bank->sounds.size(); ++i) {
        // emplace keeps the first entry, so of two sounds with the same name the earlier one is
        // played.
        state.soundIndex.emplace(state.bank->sounds[i].name, static_cast<int>(i));
        state.variants.push_back(static_cast<int>(PitchRatios(state.bank->sounds[i]).size()));
    }
    for (std::size_t i = 0; i < state.bank->music.size(); ++i)
        state.musicIndex.emplace(state.bank->music[i].name, static_cast<int>(i));
}

bool Audio::Has(std::string_view name) {
    return Current().soundIndex.count(name) > 0;
}

void Audio::Play(std::string_view name, const Cue& cue) {
    State& state = Current();
    if (Trace::IsOpen()) {  // the fields cost allocations; make them only for an open trace
        nlohmann::ordered_json fields{{"name", name}};
        if (!cue.side.empty())
            fields["side"] = cue.side;
        if (state.levels.muted)
            fields["muted"] = true;
        Trace::Write("sound", fields);
    }
    if (!state.bank)
        return;
    const auto found = state.soundIndex.find(name);
    // Checked before the muted and paused tests, so a wrong name is reported even when nothing
    // would be heard.
    if (found == state.soundIndex.end())
        Fatal("Audio: no sound named '" + std::string(name) + "' in the bank");
    if (state.levels.muted || state.paused || !BackendHoldsBank(state))
        return;
    const SoundDefinition& sound = state.bank->sounds[static_cast<std::size_t>(found->second)];
    const int variants = state.variants[static_cast<std::size_t>(found->second)];
    int variant = 0;
    // Stepped sounds follow the cue: with 3 steps, pitchStep 7 becomes variant 2 and -1 becomes 0.
    // Other sounds draw a number only when there is a choice, and only for plays that reach the
    // back end.
    if (sound.pitchSteps > 0)
        variant = std::clamp(cue.pitchStep, 0, variants - 1);
    else if (variants > 1)
        variant = static_cast<int>(state.random.Next() % static_cast<std::uint64_t>(variants));
    state.backend->Play({found->second, variant, std::clamp(cue.pan, -1.0f, 1.0f)});
}

void Audio::PlayMusic(std::string_view name) {
    State& state = Current();
    if (state.music == name)
        return;
    // Stored even when it cannot be forwarded yet; Update passes it on after loading the bank.
    state.music = name;
    if (!name.empty() && Trace::IsOpen()) {
        nlohmann::ordered_json fields{{"name", name}};
        if (state.levels.muted)
            fields["muted"] = true;
        Trace::Write("sound", fields);
    }
    if (!name.empty() && state.bank && !state.musicIndex.count(name))
        Fatal("Audio: no music named '" + std::string(name) + "' in the bank");
    if (BackendHoldsBank(state))
        state.backend->SetMusic(MusicIndex(state));
}

std::string_view Audio::Music() {
    return Current().music;
}

void Audio::SetLevels(const Levels& levels) {
    State& state = Current();
    if (state.levels == levels)
        return;
    state.levels = levels;
    if (BackendHoldsBank(state))
        state.backend->SetLevels(levels);
}

const Levels& Audio::GetLevels() {
    return Current().levels;
}

// Goes through SetLevels, so an unchanged value is ignored and a change reaches the back end.
void Audio::SetMuted(bool muted) {
    Levels levels = GetLevels();
    levels.muted = muted;
    SetLevels(levels);
}

void Audio::SetPaused(bool paused) {
    State& state = Current();
    if (state.paused == paused)
        return;
    state.paused = paused;
    if (BackendHoldsBank(state))
        state.backend->SetPaused(paused);
}

bool Audio::Paused() {
    return Current().paused;
}

void Audio::Update(float seconds) {
    State& state = Current();
    if (!state.backend)
        return;
    // Load has to come first, because the music index that follows refers to the bank just loaded.
    // The back end's own Update runs even without a bank.
    if (state.bank && state.loaded != state.bank.get()) {
        state.backend->Load(*state.bank);
        state.loaded = state.bank.get();
        state.backend->SetLevels(state.levels);
        state.backend->SetPaused(state.paused);
        state.backend->SetMusic(MusicIndex(state));
    }
    state.backend->Update(seconds);
}

void Audio::SetBackend(Backend* backend) {
    State& state = Current();
    state.backend = backend;
    // A newly installed back end has loaded nothing, so the next Update hands it the bank and
    // current settings.
    state.loaded = nullptr;
}

Backend* Audio::GetBackend() {
    return Current().backend;
}

void RecordingAudio::Install() {
    Audio::SetBackend(this);
}

RecordingAudio::~RecordingAudio() {
    // Another back end may have been installed since; that one must stay in place.
    if (Audio::GetBackend() == this)
        Audio::SetBackend(nullptr);
}

void RecordingAudio::Load(const SoundBank& bank) {
    _bank = &bank;
    ++_loads;
}

void RecordingAudio::Play(const PlayRequest& play) {
    // Copies the name, so the record stays readable after the bank is gone. Load must have run,
    // since _bank is null until then.
    _plays.push_back({_bank->sounds.at(static_cast<std::size_t>(play.sound)).name, play.variant, play.pan});
}

void RecordingAudio::SetMusic(int music) {
    _music.push_back(music < 0 ? std::string() : _bank->music.at(static_cast<std::size_t>(music)).name);
}

// The comma expression yields true, so the hook is handed over while this static is initialised.
// Resetting the generator restarts its variant sequence from the beginning.
static const bool kAudioReset = (OnProcessReset([] {
                                     Audio::SetBackend(nullptr);
                                     Audio::SetBank(nullptr);
                                     State& state = Current();
                                     state.levels = {};
                                     state.paused = false;
                                     state.music.clear();
                                     state.random = {};
                                 }),
                                 true);

}  // namespace engine::audio
