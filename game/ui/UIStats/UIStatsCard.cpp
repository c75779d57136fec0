/*
 * Copies the player's statistics into the card's labels and bars. Awake ties the menu button to
 * Open and the close button to Close, each with a click sound. Open runs Show before it opens the
 * card, so the figures are those of that moment; they are not followed while the card stays up.
 * Show sets the totals first, then one line per language, then the chart, scaled to its fullest
 * bin.
 */
#include "game/ui/UIStats/UIStatsCard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Bind.h"
#include "engine/platform/Text.h"
#include "game/scriptable/SoundContent.h"
#include "game/scriptable/Texts.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UIStats {
namespace {

using Scriptable::Texts;

std::u16string Number(long long number) {
    return engine::text::ToUtf16(std::to_string(number));
}

}  // namespace

void UIStatsCard::Awake() {
    statsButton->onClick += engine::Bind(*this, [](UIStatsCard& self) {
        Utils::PlaySound(Scriptable::Sound::ButtonClick);
        self.Open();
    });
    closeButton->onClick += engine::Bind(*this, [](UIStatsCard& self) {
        Utils::PlaySound(Scriptable::Sound::ButtonClick);
        self.Close();
    });
}

void UIStatsCard::Open() {
    Show(Managers::PlayerStats::Instance());
    card->Open();
}

void UIStatsCard::Close() {
    card->Close();
}

void UIStatsCard::Show(const Managers::PlayerStats& stats) {
    const Managers::StatsRecord& total = stats.Total();
    battlesValue->SetText(Number(total.battles));
    winsValue->SetText(Number(total.wins));
    // The rate is multiplied by 100 and rounded to the nearest whole, halves away from zero: 0.625
    // becomes 62.5 and shows as 63.
    winRateValue->SetText(
        Texts::Format("stats.percent", {{"percent", Number(std::lround(total.WinRate() * 100.0))}}));
    streakValue->SetText(Number(total.currentStreak) + u" / " + Number(total.bestStreak));
    wordsFoundText->SetText(Texts::Format("stats.wordsFound", {{"count", Number(total.wordsFound)}}));
    std::u16string languages;
    for (std::string_view language : Managers::PlayerStats::LANGUAGES) {
        const Managers::StatsRecord& part = stats.Of(language);
        if (!languages.empty())
            languages += u"\n";
        languages += Texts::Format("stats." + std::string(language),
                                   {{"battles", Number(part.battles)}, {"wins", Number(part.wins)}});
    }
    languagesText->SetText(languages);
    const int most = *std::max_element(total.missHistogram.begin(), total.missHistogram.end());
    for (std::size_t bin = 0; bin < bars.size(); ++bin) {
        const int count = total.missHistogram[bin];
        // Heights are relative to the fullest bin, never below barMinHeight: with a maximum of
        // 100, a minimum of 4 and a fullest bin of 8, a count of 2 gives 25 and a count of 0 gives
        // 4. When every bin is empty, the first branch avoids a division by zero.
        const float height =
            most == 0
                ? barMinHeight
                : std::max(barMinHeight, barMaxHeight * static_cast<float>(count) / static_cast<float>(most));
        bars[bin].bar->SetSizeDelta({barWidth, height});
        bars[bin].count->SetText(Number(count));
        bars[bin].count->Owner().GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(
            {0.0f, -(height + barMinHeight)});
    }
}

}  // namespace tarvel::UI::UIStats
