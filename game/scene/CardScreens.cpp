/*
 * Reads the layouts of the pause, stats and confirmation cards and builds their object trees from
 * them. Each loader pulls its entries through a LayoutFile and lets that file be checked once the
 * reading is over. Each builder raises a popup frame, puts a UICard on its root, fills the window
 * with texts and buttons, and then hands references to those to the card's own view component. The
 * pause and stats builders take the button that reaches their card from `built`, so the screens
 * holding those buttons have to be built first. The pause and confirmation cards also leave their
 * root in `built` for later steps.
 */
#include "game/scene/CardScreens.h"

#include "engine/anim/Animator.h"
#include "engine/platform/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Text.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/scene/PopupScreens.h"
#include "game/scriptable/ContentFile.h"
#include "game/ui/UICard/UICard.h"
#include "game/ui/UICard/UIConfirmCard.h"
#include "game/ui/UIPause/UIPauseCard.h"
#include "game/ui/UIStats/UIStatsCard.h"

namespace tarvel::SceneSetup {
namespace {

using engine::Object;
using UI::UICard::UICard;

/// The card on a popup frame, its animator (the content's `name`) on real time.
UICard& MakeCard(const PopupFrame& frame, const SceneContent& content, const std::string& name) {
    // `buttons` is left empty here. Each builder fills it once its buttons exist.
    auto& card = frame.root.AddComponent<UICard>();
    card.content = frame.content;
    card.blocker = frame.shade;
    // The animation is looked up under the name the builders also give the frame, so a card's
    // object name and its key among the animations have to stay the same.
    engine::Animator& animator = AddAnimator(frame.root, content.animations.at(name));
    animator.SetUnscaledTime(true);
    card.animator = animator;
    return card;
}

// Call this after the button has been given its label: the child and its text are both
// dereferenced without a check.
engine::ui::Text& LabelOf(Object& button) {
    return *button.FindChild("Label")->GetComponent<engine::ui::Text>();
}

}  // namespace

ConfirmCardLayout LoadConfirmCardLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
    ConfirmCardLayout layout;
    layout.window = file.Place("Window");
    layout.question = file.PlaceText("Question");
    // The smallest size is read from the same "Question" entry as the placement, not from an entry
    // of its own.
    layout.questionMinFontSize = file.Positive("Question", "minFontSize");
    // The entry names are the constants that BuildConfirmCard names the button objects with, so
    // changing a constant also changes the key expected in the content.
    layout.confirmButton = file.PlaceText(UI::UICard::UIConfirmCard::CONFIRM_BUTTON);
    layout.cancelButton = file.PlaceText(UI::UICard::UIConfirmCard::CANCEL_BUTTON);
    file.CheckAllRead();
    return layout;
}

PauseCardLayout LoadPauseCardLayout(const std::string& path, const TypeScale& types) {
    using UI::UIPause::UIPauseCard;
    LayoutFile file(path, types);
    PauseCardLayout layout;
    layout.window = file.Place("Window");
    layout.title = file.PlaceText("Title");
    layout.resumeButton = file.PlaceText(UIPauseCard::RESUME_BUTTON);
    layout.settingsButton = file.PlaceText(UIPauseCard::SETTINGS_BUTTON);
    layout.leaveBattleButton = file.PlaceText(UIPauseCard::LEAVE_BATTLE_BUTTON);
    // Stays behind the last read, because it judges the file by what has been read so far. A new
    // field has to be read above it.
    file.CheckAllRead();
    return layout;
}

StatsCardLayout LoadStatsCardLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
    StatsCardLayout layout;
    layout.window = file.Place("Window");
    layout.title = file.PlaceText("Title");
    layout.tiles = file.Place("Tiles");
    layout.tile = file.Grid("Tile");
    layout.tileValue = file.PlaceText("TileValue");
    layout.tileCaption = file.PlaceText("TileCaption");
    layout.wordsFound = file.PlaceText("WordsFound");
    layout.chartTitle = file.PlaceText("ChartTitle");
    layout.chart = file.Place("Chart");
    // These three share the "Chart" entry with the placement read just before.
    layout.barMaxHeight = file.Positive("Chart", "bars");
    layout.barWidth = file.Positive("Chart", "barWidth");
    layout.barFloor = file.Positive("Chart", "floor");
    layout.barCount = file.PlaceText("BarCount");
    layout.barLabel = file.PlaceText("BarLabel");
    layout.languages = file.PlaceText("Languages");
    layout.closeButton = file.PlaceText(UI::UIStats::UIStatsCard::CLOSE_BUTTON);
    file.CheckAllRead();
    // A count stands on top of its bar, so the tallest bar and the count's height share the
    // chart's height. With a chart 300 high and a count 40 high, bars of 260 still pass and 261
    // throws. The label under the column takes no part in the sum.
    if (layout.barMaxHeight + layout.barCount.place.size.y > layout.chart.size.y)
        throw Scriptable::ContentError(path + ": Chart: 'bars' and the count above them must fit its height");
    return layout;
}

void BuildPauseCard(engine::Scene& scene, Object& canvas, const SceneContent& content, SceneObjects& built) {
    using UI::UIPause::UIPauseCard;
    const PauseCardLayout& layout = content.pauseCard;
    const Style& style = content.style;
    const PopupFrame frame = BuildPopupFrame(scene, canvas, UIPauseCard::OBJECT_NAME, layout.window, style);
    UICard& card = MakeCard(frame, content, UIPauseCard::OBJECT_NAME);
    Localize(AddPopupLabel(scene, frame.window, "Title", layout.title, style), "pause.title");
    // Makes one button of the card and also registers it in `card.buttons`, so the calls below
    // decide the order of that list. `primary` picks the button's style. The same key gives the
    // first text and is then bound by LocalizeButton, which keeps the two from drifting apart.
    const auto button = [&](const char* name, const TextPlacement& place, bool primary, const char* label,
                            const std::string& icon) -> engine::ui::Button& {
        Object& object = Panel(scene, &frame.window, name, place.place);
        engine::ui::Button& made =
            primary ? AddPrimaryButton(scene, object, Tr(label), place.fontSize, style, icon)
                    : AddSecondaryButton(scene, object, Tr(label), place.fontSize, style, icon);
        LocalizeButton(made, label);
        card.buttons.emplace_back(made);
        return made;
    };
    auto& pause = frame.root.AddComponent<UIPauseCard>();
    pause.card = card;
    pause.resumeButton =
        button(UIPauseCard::RESUME_BUTTON, layout.resumeButton, true, "pause.resume", style.theme.icons.play);
    pause.settingsButton = button(UIPauseCard::SETTINGS_BUTTON, layout.settingsButton, false,
                                  "pause.settings", style.theme.icons.settings);
    pause.leaveButton = button(UIPauseCard::LEAVE_BATTLE_BUTTON, layout.leaveBattleButton, false,
                               "pause.leave", style.theme.icons.home);
    // Dereferenced without a check: the battle screen must have recorded its pause button in
    // `built` by now.
    pause.pauseButton = built.pauseButton->GetComponent<engine::ui::Button>();
    built.pauseCard = frame.root;
}

void BuildStatsCard(engine::Scene& scene, Object& canvas, const SceneContent& content, SceneObjects& built) {
    using UI::UIStats::UIStatsCard;
    const StatsCardLayout& layout = content.statsCard;
    const Style& style = content.style;
    const PopupFrame frame = BuildPopupFrame(scene, canvas, UIStatsCard::OBJECT_NAME, layout.window, style);
    UICard& card = MakeCard(frame, content, UIStatsCard::OBJECT_NAME);
    auto& view = frame.root.AddComponent<UIStatsCard>();
    view.card = card;
    Localize(AddPopupLabel(scene, frame.window, "Title", layout.title, style), "stats.title");

    // Four tiles in a row, each a big number over its caption.
    Object& tiles = Panel(scene, &frame.window, "Tiles", layout.tiles);
    auto& grid = tiles.AddComponent<engine::ui::GridLayout>();
    grid.cellSize = layout.tile.cellSize;
    grid.spacing = layout.tile.spacing;
    grid.columns = layout.tile.columns;
    // Builds one tile and returns its value text, the part the view has to write later. The
    // caption needs no reference, since its key is bound here for good.
    const auto tile = [&](const char* name, const char* caption) -> engine::ui::Text& {
        Object& object = Panel(scene, &tiles, name, {{0.5f, 0.5f}, layout.tile.cellSize});
        AddShape(object, style.palette.sunken, style.theme.radius.tile);
        // A caption may take two lines: the longer languages need them.
        engine::ui::Text& label = AddText(Panel(scene, &object, "Caption", layout.tileCaption.place), u"",
                                          layout.tileCaption.fontSize, style.palette.ink);
        // The caption may shrink to six tenths of its size: one set at 20 goes down to 12.
        label.SetBestFitMinSize(layout.tileCaption.fontSize * 0.6f);
        Localize(label, caption);
        return AddPopupLabel(scene, object, "Value", layout.tileValue, style);
    };
    view.battlesValue = tile("BattlesTile", "stats.battles");
    view.winsValue = tile("WinsTile", "stats.wins");
    view.winRateValue = tile("WinRateTile", "stats.winRate");
    view.streakValue = tile("StreakTile", "stats.streak");
    view.wordsFoundText = AddPopupLabel(scene, frame.window, "WordsFound", layout.wordsFound, style);
    Localize(AddPopupLabel(scene, frame.window, "ChartTitle", layout.chartTitle, style), "stats.missesChart");

    // The chart: a column per number of misses, its bar standing on the floor, its count on top and
    // its number under the floor.
    Object& chart = Panel(scene, &frame.window, "MissChart", layout.chart);
    // The number of columns comes from the view's own array, so the chart always has a column for
    // each bar the view holds. A chart 700 wide with 7 bars gives columns of 100, and bin 3 then
    // starts at x = 300.
    const float column = layout.chart.size.x / static_cast<float>(view.bars.size());
    for (std::size_t bin = 0; bin < view.bars.size(); ++bin) {
        const std::string misses = std::to_string(bin);
        const Placement at{{0.0f, 0.0f},
                           {column, layout.chart.size.y},
                           {column * static_cast<float>(bin), 0.0f},
                           {0.0f, 0.0f}};
        Object& holder = Panel(scene, &chart, "Misses" + misses, at);
        // Anchor and pivot both sit at the middle of the bottom edge, so a change of height makes
        // the bar grow upwards while its foot stays on the floor. It starts at the floor height,
        // as an empty bin does.
        Object& bar = Panel(scene, &holder, "Bar",
                            {{0.5f, 1.0f}, {layout.barWidth, layout.barFloor}, {0, 0}, {0.5f, 1.0f}});
        AddShape(bar, style.palette.accent, style.theme.radius.chip);
        // The view keeps the bar's rectangle and its count, the two things that change with the
        // statistics. The number under the column is the bin's index and is written once, just
        // below.
        view.bars[bin].bar = *bar.GetComponent<engine::ui::RectTransform>();
        view.bars[bin].count = AddPopupLabel(scene, holder, "Count", layout.barCount, style);
        AddPopupLabel(scene, holder, "Label", layout.barLabel, style).SetText(engine::text::ToUtf16(misses));
    }
    // The view receives the same limits the layout was checked with, so a bar held between them
    // leaves room for its count.
    view.barWidth = layout.barWidth;
    view.barMaxHeight = layout.barMaxHeight;
    view.barMinHeight = layout.barFloor;
    view.languagesText = AddText(Panel(scene, &frame.window, "Languages", layout.languages.place), u"",
                                 layout.languages.fontSize, style.palette.ink);

    Object& close = Panel(scene, &frame.window, UIStatsCard::CLOSE_BUTTON, layout.closeButton.place);
    view.closeButton = AddSecondaryButton(scene, close, Tr("stats.close"), layout.closeButton.fontSize, style,
                                          style.theme.icons.back);
    LocalizeButton(*view.closeButton, "stats.close");
    // Dereferenced without a check: the menu must have recorded its stats button in `built` before
    // this card is built.
    view.statsButton = built.statsButton->GetComponent<engine::ui::Button>();
    card.buttons = {view.closeButton};
}

void BuildConfirmCard(engine::Scene& scene, Object& canvas, const SceneContent& content,
                      SceneObjects& built) {
    using UI::UICard::UIConfirmCard;
    const ConfirmCardLayout& layout = content.confirmCard;
    const Style& style = content.style;
    const PopupFrame frame = BuildPopupFrame(scene, canvas, UIConfirmCard::OBJECT_NAME, layout.window, style);
    UICard& card = MakeCard(frame, content, UIConfirmCard::OBJECT_NAME);
    // The question and both button labels start empty and are bound to no key, unlike the texts of
    // the other cards, because their wording depends on what is being asked.
    engine::ui::Text& question = AddText(Panel(scene, &frame.window, "Question", layout.question.place), u"",
                                         layout.question.fontSize, style.palette.ink);
    question.SetBestFitMinSize(layout.questionMinFontSize);
    Object& confirm = Panel(scene, &frame.window, UIConfirmCard::CONFIRM_BUTTON, layout.confirmButton.place);
    Object& cancel = Panel(scene, &frame.window, UIConfirmCard::CANCEL_BUTTON, layout.cancelButton.place);
    auto& view = frame.root.AddComponent<UIConfirmCard>();
    view.card = card;
    view.questionText = question;
    view.confirmButton =
        AddPrimaryButton(scene, confirm, u"", layout.confirmButton.fontSize, style, style.theme.icons.check);
    view.cancelButton = AddSecondaryButton(scene, cancel, u"", layout.cancelButton.fontSize, style);
    // The labels are fetched after both buttons have been made, since LabelOf needs the "Label"
    // child to be there. The view holds them beside the buttons so that it can change the wording
    // without searching.
    view.confirmLabel = LabelOf(confirm);
    view.cancelLabel = LabelOf(cancel);
    card.buttons = {view.confirmButton, view.cancelButton};
    built.confirmCard = frame.root;
}

}  // namespace tarvel::SceneSetup
