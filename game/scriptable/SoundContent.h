#pragma once
/// The game's sounds: content/Audio/Sounds.json names each effect and piece of music, with its file
/// (below content/Audio/), its volume, and for effects their group ("effects" or "interface"), a
/// pitch variation and how many may sound at once:
///   {"Sounds": [{"name": "KeyTap", "file": "Effects/KeyTap.ogg", "group": "interface",
///                "volume": 0.8, "pitchVariation": 0.03, "maxInstances": 3}, ...],
///    "Music": [{"name": "MenuMusic", "file": "Music/Menu.ogg", "volume": 0.8}, ...]}
/// The game plays them by these names only (the names below); the file must give every one, and
/// only these.

#include <array>
#include <string>
#include <string_view>

#include "engine/audio/Audio.h"

namespace tarvel::Scriptable {

/// The names of the game's sounds.
namespace Sound {
inline constexpr std::string_view KeyTap = "KeyTap";
inline constexpr std::string_view Hit = "Hit";
inline constexpr std::string_view Miss = "Miss";
inline constexpr std::string_view HeartLost = "HeartLost";
inline constexpr std::string_view RingBreak = "RingBreak";
inline constexpr std::string_view BaseCrack = "BaseCrack";
inline constexpr std::string_view BaseBoom = "BaseBoom";
inline constexpr std::string_view CharacterLand = "CharacterLand";
inline constexpr std::string_view CharacterBreak = "CharacterBreak";
inline constexpr std::string_view CameraWhoosh = "CameraWhoosh";
inline constexpr std::string_view BannerCorrect = "BannerCorrect";
inline constexpr std::string_view BannerWrong = "BannerWrong";
inline constexpr std::string_view WinSting = "WinSting";
inline constexpr std::string_view LoseSting = "LoseSting";
inline constexpr std::string_view PopupOpen = "PopupOpen";
inline constexpr std::string_view ProgressTick = "ProgressTick";
inline constexpr std::string_view UnlockFanfare = "UnlockFanfare";
inline constexpr std::string_view Claim = "Claim";
inline constexpr std::string_view ButtonClick = "ButtonClick";
inline constexpr std::string_view TileTap = "TileTap";
inline constexpr std::string_view TileDenied = "TileDenied";
inline constexpr std::string_view TypeTick = "TypeTick";
inline constexpr std::string_view LevelUp = "LevelUp";

inline constexpr std::string_view MenuMusic = "MenuMusic";
inline constexpr std::string_view BattleMusic = "BattleMusic";

inline constexpr std::array EFFECTS{
    KeyTap,         Hit,          Miss,          HeartLost,   RingBreak,  BaseCrack, BaseBoom,  CharacterLand,
    CharacterBreak, CameraWhoosh, BannerCorrect, BannerWrong, WinSting,   LoseSting, PopupOpen, ProgressTick,
    UnlockFanfare,  Claim,        ButtonClick,   TileTap,     TileDenied, TypeTick,  LevelUp};
inline constexpr std::array MUSIC{MenuMusic, BattleMusic};

/// The hit's chime rises a whole tone for each hit in a row, up to an octave.
inline constexpr int HIT_PITCH_STEPS = 7;
inline constexpr float HIT_STEP_SEMITONES = 2;
}  // namespace Sound

/// The most one sound may sound at once.
inline constexpr int MAX_SOUND_INSTANCES = 8;
/// The widest pitch variation: ±50 %.
inline constexpr float MAX_PITCH_VARIATION = 0.5f;

/// Reads and checks `contentRoot`/Audio/Sounds.json: every key there and none other, each file a
/// readable Ogg file below Audio/, every sound the game plays given once. The paths in the bank
/// are whole (under `contentRoot`). The game's own parts are added: the hit comes in rising pitch
/// steps, and the music ducks under the win and lose stings and the unlock fanfare. Throws
/// ContentError naming the file, the entry and the rule.
engine::audio::SoundBank LoadSoundBank(const std::string& contentRoot);

}  // namespace tarvel::Scriptable
