#pragma once
/// The two popups over the screens: the result popup (who won, the bar toward the next character,
/// Next battle and Menu) and the unlock popup (the character reached, Claim and Skip). Each dims
/// what lies beneath and keeps touches off it while open. Their numbers are content
/// (Screens/ResultPopup.json, Screens/UnlockPopup.json), their motion too (Animations/ResultPopup.json,
/// Animations/UnlockPopup.json).

#include <string>

#include "engine/core/Scene.h"
#include "game/scene/Layout.h"

namespace tarvel::SceneSetup {

struct SceneContent;

/// Object names: the popups' animators (as the trace names them) and their buttons (as scripts
/// and the game session reach them).
inline constexpr const char* RESULT_POPUP = "ResultPopup";
inline constexpr const char* UNLOCK_POPUP = "UnlockPopup";
inline constexpr const char* NEXT_BATTLE_BUTTON = "NextBattleButton";
inline constexpr const char* RESULT_MENU_BUTTON = "ResultMenuButton";
inline constexpr const char* CLAIM_BUTTON = "ClaimButton";
inline constexpr const char* SKIP_BUTTON = "SkipButton";

/// A character's picture in a frame: the frame `place`d, the picture `inset` pixels inside it.
struct IconPlacement {
    Placement place;
    float inset = 0;
};

struct ResultPopupLayout {
    Placement window;
    float compactHeight = 0;  ///< the window's height with no middle: its title and buttons
    float extrasHeight = 0;   ///< its height with the level and the streak in the middle
    TextPlacement title;
    Placement progress;  ///< the progress section, which holds the four below
    IconPlacement characterIcon;
    TextPlacement newSkinText;
    Placement progressBar;
    float timeToFill = 0;  ///< seconds a win's fill takes ("ProgressBar": "timeToFill")
    TextPlacement percentageText;
    Placement extras;  ///< past the last character, when asked for: holds the four below
    TextPlacement levelBadge;
    TextPlacement levelText;
    Placement levelBar;
    TextPlacement streakText;
    TextPlacement nextBattleButton;
    TextPlacement menuButton;
};

struct UnlockPopupLayout {
    Placement window;
    TextPlacement whatsNewText;
    Placement glow;  ///< behind the character's picture
    IconPlacement characterIcon;
    TextPlacement characterName;
    Placement unlockRibbon;
    TextPlacement unlockText;  ///< on the ribbon
    TextPlacement claimButton;
    TextPlacement skipButton;
};

/// The parts every popup and card has. The root carries the view and the animator and stays live;
/// the content is what the animator shows and hides: the shade over the screens and, on a sliding
/// layer of its own, the window.
struct PopupFrame {
    engine::Object& root;
    engine::Object& content;
    engine::ui::Image& shade;  ///< the popup's blocker
    engine::Object& window;
};

/// Builds a popup's frame named `name` under the canvas, its content hidden.
PopupFrame BuildPopupFrame(engine::Scene& scene, engine::Object& canvas, const std::string& name,
                           const Placement& window, const Style& style);

/// A label of one line in ink, `place`d in `parent`, that shrinks to 60 % before it overflows.
engine::ui::Text& AddPopupLabel(engine::Scene& scene, engine::Object& parent, const std::string& name,
                                const TextPlacement& place, const Style& style);

/// Read and check Screens/ResultPopup.json and Screens/UnlockPopup.json. Throw
/// Scriptable::ContentError.
ResultPopupLayout LoadResultPopupLayout(const std::string& path, const TypeScale& types);
UnlockPopupLayout LoadUnlockPopupLayout(const std::string& path, const TypeScale& types);

/// Builds both popups under the canvas, closed, the unlock popup over the result popup. Call after
/// the screens, so that the popups lie over them.
void BuildPopups(engine::Scene& scene, engine::Object& canvas, const SceneContent& content);

}  // namespace tarvel::SceneSetup
