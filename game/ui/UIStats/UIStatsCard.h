#pragma once
/// The stats card over the menu, opened by the menu's `StatsButton` and closed by `CloseStatsButton`:
/// battles, wins, the win rate and the win streak on tiles, the words found, the misses of the
/// battles won as a bar chart (0 to 6), and a line for each word language. It reads the player's
/// stats (PlayerStats) at every opening.

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/PlayerStats.h"
#include "game/ui/UICard/UICard.h"

namespace tarvel::UI::UIStats {

class UIStatsCard : public engine::Component {
public:
    /// Object names, as scripts reach them.
    static constexpr const char* OBJECT_NAME = "StatsCard";
    static constexpr const char* STATS_BUTTON = "StatsButton";
    static constexpr const char* CLOSE_BUTTON = "CloseStatsButton";

    /// One bar of the chart: its rect (standing on the chart's floor) and its count above it.
    struct Bar {
        engine::Weak<engine::ui::RectTransform> bar;
        engine::Weak<engine::ui::Text> count;
    };

    // Scene references
    engine::Weak<UICard::UICard> card;
    engine::Weak<engine::ui::Button> statsButton;  ///< the menu's
    engine::Weak<engine::ui::Button> closeButton;
    engine::Weak<engine::ui::Text> battlesValue;
    engine::Weak<engine::ui::Text> winsValue;
    engine::Weak<engine::ui::Text> winRateValue;
    engine::Weak<engine::ui::Text> streakValue;
    engine::Weak<engine::ui::Text> wordsFoundText;
    engine::Weak<engine::ui::Text> languagesText;
    std::array<Bar, Managers::StatsRecord::MISS_BINS> bars;
    float barWidth = 0;
    float barMaxHeight = 0;  ///< the tallest bar's height, the bin with the most wins
    float barMinHeight = 0;  ///< an empty bin's: a sliver on the floor, so that every bin shows

    /// Fills the card from the stats and opens it.
    void Open();
    void Close();
    bool IsOpen() const { return card && card->IsOpen(); }
    /// Sets every number and bar from `stats`.
    void Show(const Managers::PlayerStats& stats);

protected:
    void Awake() override;
};

}  // namespace tarvel::UI::UIStats
