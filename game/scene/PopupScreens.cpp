/*
 * Loads the layouts of the result and unlock popups and builds both popups closed under a canvas.
 * Each builder starts from the same frame, adds a view component to its root, then fills the
 * window and hands the view a reference to every part it drives. An animator on the root comes
 * last. Loading reads every entry the builders use and then rejects leftovers, so building relies
 * on checked numbers. The builders only wire parts together; texts and sprites that depend on the
 * outcome are left to the views.
 */
#include "game/scene/PopupScreens.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/ui/UIResultPopup/UIResultPopupView.h"
#include "game/ui/UIUnlockPopup/UIUnlockPopupView.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::SceneSetup {
namespace {

using engine::Object;
namespace Result = UI::UIResultPopup;
namespace Unlock = UI::UIUnlockPopup;

/// The character's picture in its frame; returns the picture, whose sprite the popup sets.
engine::ui::Image& AddCharacterIcon(engine::Scene& scene, Object& parent, const IconPlacement& icon,
                                    const Style& style, float radius) {
    // The radius rounds the frame alone. The picture is stretched to the frame's edges less the
    // inset, so it follows when the frame's size changes in the content.
    Object& frame = Panel(scene, &parent, "CharacterIcon", icon.place);
    AddShape(frame, style.palette.sunken, radius);
    Object& picture = scene.CreateObject("Picture", &frame);
    picture.AddComponent<engine::ui::RectTransform>().Stretch(icon.inset);
    return AddCharacterPicture(picture);
}

// Chooses which of the two button factories AddWrappedButton calls.
enum class Rank { Primary, Secondary };

/// A button named `name` with its wrapper of type W; returns the wrapper.
template <class W>
W& AddWrappedButton(engine::Scene& scene, Object& parent, const std::string& name, std::string_view label,
                    const TextPlacement& place, const Style& style, Rank rank, const std::string& icon) {
    // W must be a component with a `button` field that can hold the factory's result. `label` is a
    // translation key, not the shown words: Tr turns it into the first label and LocalizeButton
    // gets the same key.
    Object& object = Panel(scene, &parent, name, place.place);
    auto& wrapper = object.AddComponent<W>();
    wrapper.button = rank == Rank::Primary
                         ? AddPrimaryButton(scene, object, Tr(label), place.fontSize, style, icon)
                         : AddSecondaryButton(scene, object, Tr(label), place.fontSize, style, icon);
    LocalizeButton(*wrapper.button, label);
    return wrapper;
}

IconPlacement PlaceIcon(LayoutFile& file, const std::string& entry) {
    // The inset is a field of the same entry as the placement and must be above 0, so an icon
    // flush with its frame is refused.
    return {file.Place(entry), file.Positive(entry, "inset")};
}

void BuildResultPopup(engine::Scene& scene, Object& canvas, const SceneContent& content) {
    const ResultPopupLayout& layout = content.resultPopup;
    const Style& style = content.style;
    // The frame's content is already inactive here, so everything below is added to a hidden
    // window.
    const PopupFrame frame = BuildPopupFrame(scene, canvas, RESULT_POPUP, layout.window, style);
    auto& view = frame.root.AddComponent<Result::UIResultPopupView>();
    view.content = frame.content;
    view.blocker = frame.shade;
    view.titleText = AddPopupLabel(scene, frame.window, "Title", layout.title, style);

    Object& progress = Panel(scene, &frame.window, "Progress", layout.progress);
    auto& section = progress.AddComponent<Result::UIResultPopupCharacterProgress>();
    section.characterIcon =
        AddCharacterIcon(scene, progress, layout.characterIcon, style, style.theme.radius.tile);
    section.newSkinText = AddPopupLabel(scene, progress, "NewSkinText", layout.newSkinText, style);
    Object& barObject = Panel(scene, &progress, "ProgressBar", layout.progressBar);
    auto& bar = barObject.AddComponent<Result::UIResultPopupCharacterProgressBar>();
    // AddProgressBar returns the moving part, while the background is the Image on the bar's own
    // object. Keep that lookup after this call, which is what dresses the object as a bar.
    bar.fill = AddProgressBar(scene, barObject, style);
    bar.bg = barObject.GetComponent<engine::ui::Image>();
    bar.percentageText = AddPopupLabel(scene, progress, "PercentageText", layout.percentageText, style);
    bar.timeToFill = layout.timeToFill;
    section.characterProgressBar = bar;
    view.characterProgress = section;

    // Past the last character, when asked for: the level, the way to the next, the win streak.
    Object& extras = Panel(scene, &frame.window, "Extras", layout.extras);
    // The badge has an animator of its own on its own object, apart from the popup's, so the
    // content's animations need an entry "LevelBadge" besides the one for the popup.
    UI::UIutils::UITextPanel& badge = AddBadge(scene, extras, "LevelBadge", layout.levelBadge, style);
    view.levelBadge = badge._text;
    view.levelBadgeAnimator = AddAnimator(badge.Owner(), content.animations.at("LevelBadge"));
    view.levelText = AddPopupLabel(scene, extras, "LevelText", layout.levelText, style);
    view.levelText->SetAlignment(engine::ui::HorizontalAlignment::Left,
                                 engine::ui::VerticalAlignment::Middle);
    view.levelBar = AddProgressBar(scene, Panel(scene, &extras, "LevelBar", layout.levelBar), style);
    view.streakText = AddPopupLabel(scene, extras, "StreakText", layout.streakText, style);
    // Hidden by itself, so opening the popup's content does not show this section; the view gets
    // the object to switch it on.
    extras.SetActive(false);
    view.extras = extras;
    view.window = *frame.window.GetComponent<engine::ui::RectTransform>();
    // The view gets the window's transform with three heights to choose from: the full one is the
    // height the window is placed with, the other two are separate numbers of the layout.
    view.fullHeight = layout.window.size.y;
    view.compactHeight = layout.compactHeight;
    view.extrasHeight = layout.extrasHeight;

    // No ads button: a button that does nothing would only puzzle the player.
    auto& next = AddWrappedButton<Result::UIResultPopupNextBattleButton>(
        scene, frame.window, NEXT_BATTLE_BUTTON, Result::UIResultPopupNextBattleButton::LABEL_KEY,
        layout.nextBattleButton, style, Rank::Primary, style.theme.icons.next);
    // Needs the button built first: the text is found by the child name "Label" and used without a
    // check, so renaming that child in the button factory breaks this line.
    next.buttonText = next.Owner().FindChild("Label")->GetComponent<engine::ui::Text>();
    view.nextBattleButton = next;
    view.menuButton = AddWrappedButton<Result::UIResultPopupMenuButton>(
        scene, frame.window, RESULT_MENU_BUTTON, "result.menu", layout.menuButton, style, Rank::Secondary,
        style.theme.icons.home);
    view.animator = AddAnimator(frame.root, content.animations.at(RESULT_POPUP));
}

void BuildUnlockPopup(engine::Scene& scene, Object& canvas, const SceneContent& content) {
    const UnlockPopupLayout& layout = content.unlockPopup;
    const Style& style = content.style;
    const PopupFrame frame = BuildPopupFrame(scene, canvas, UNLOCK_POPUP, layout.window, style);
    auto& view = frame.root.AddComponent<Unlock::UIUnlockPopupView>();
    view.content = frame.content;
    view.blocker = frame.shade;
    view.whatsNewText = AddPopupLabel(scene, frame.window, "WhatsNewText", layout.whatsNewText, style);
    // The new character in a round frame, on a glow of the accent colour.
    Object& glow = Panel(scene, &frame.window, "Glow", layout.glow);
    // The glow's width serves as radius for the character's frame too. With a glow 400 wide and a
    // frame 300 wide, 400 is beyond the frame's half side of 150 and is clipped to it, so the
    // frame is a disc as well. A glow narrower than half the frame would leave it with merely
    // rounded corners.
    const float round = layout.glow.size.x;  // clipped to half the side: a disc
    AddShape(glow, style.palette.accent, round,
             {{0.0f, 0.0f}, style.theme.raisedShadowBlur, style.palette.accent});
    view.characterIcon = AddCharacterIcon(scene, frame.window, layout.characterIcon, style, round);
    view.characterNameText = AddPopupLabel(scene, frame.window, "CharacterName", layout.characterName, style);
    // "UNLOCKED" on a ribbon of the accent colour.
    Object& ribbon = Panel(scene, &frame.window, "UnlockRibbon", layout.unlockRibbon);
    AddChip(ribbon, style.palette.accent, style);
    // A child of the ribbon rather than the window, so the text is placed within the ribbon and
    // moves with it.
    view.unlockText = AddPopupLabel(scene, ribbon, "UnlockText", layout.unlockText, style);
    view.claimButton = AddWrappedButton<UIUnlockPopupClaimButton>(scene, frame.window, CLAIM_BUTTON,
                                                                  "unlock.claim", layout.claimButton, style,
                                                                  Rank::Primary, style.theme.icons.check);
    view.skipButton = AddWrappedButton<Unlock::UIUnlockPopupSkipButton>(
        scene, frame.window, SKIP_BUTTON, "unlock.skip", layout.skipButton, style, Rank::Secondary, "");
    view.animator = AddAnimator(frame.root, content.animations.at(UNLOCK_POPUP));
}

}  // namespace

// Nests root, content, then shade and slide side by side, with the window inside the slide. The
// slide is created after the shade and so lies over it, and its CanvasGroup fades the window
// without touching the shade. The content is switched off once its parts exist, while the root
// stays active for the view and animator. The result holds references only, so it is meant for use
// during building.
PopupFrame BuildPopupFrame(engine::Scene& scene, Object& canvas, const std::string& name,
                           const Placement& window, const Style& style) {
    Object& root = Filled(scene, &canvas, name);
    Object& content = Filled(scene, &root, "Content");
    // The one touch target besides the buttons: nothing beneath takes a touch while the popup is
    // open, and the view lets touches through as it hides.
    auto& shade = AddImage(Filled(scene, &content, "Shade"), style.palette.shade, true);
    Object& slide = Filled(scene, &content, "Slide");
    slide.AddComponent<engine::ui::CanvasGroup>();  // the window fades in and out as one
    Object& panel = Panel(scene, &slide, "Window", window);
    AddCard(panel, style);
    content.SetActive(false);
    return {root, content, shade, panel};
}

engine::ui::Text& AddPopupLabel(engine::Scene& scene, Object& parent, const std::string& name,
                                const TextPlacement& place, const Style& style) {
    // The label starts empty, for the view to fill.
    engine::ui::Text& text =
        AddText(Panel(scene, &parent, name, place.place), u"", place.fontSize, style.palette.ink);
    text.SetSingleLine(true);
    // The floor follows the size in the content: a label of size 50 may shrink to 30 to fit its
    // line, and no further.
    text.SetBestFitMinSize(place.fontSize * 0.6f);
    return text;
}

ResultPopupLayout LoadResultPopupLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
    ResultPopupLayout layout;
    layout.window = file.Place("Window");
    // Both heights are extra fields of the "Window" entry, beside those Place reads. Each must be
    // above 0, but nothing here compares them with the window's own height.
    layout.compactHeight = file.Positive("Window", "compactHeight");
    layout.extrasHeight = file.Positive("Window", "extrasHeight");
    layout.title = file.PlaceText("Title");
    layout.progress = file.Place("Progress");
    layout.characterIcon = PlaceIcon(file, "CharacterIcon");
    layout.newSkinText = file.PlaceText("NewSkinText");
    layout.progressBar = file.Place("ProgressBar");
    // Above 0 by Positive's rule, so the fill has a real duration.
    layout.timeToFill = file.Positive("ProgressBar", "timeToFill");
    layout.percentageText = file.PlaceText("PercentageText");
    layout.extras = file.Place("Extras");
    layout.levelBadge = file.PlaceText("LevelBadge");
    layout.levelText = file.PlaceText("LevelText");
    layout.levelBar = file.Place("LevelBar");
    layout.streakText = file.PlaceText("StreakText");
    // The constants that name the button objects name their entries too, so changing one means
    // renaming the entry in the JSON file.
    layout.nextBattleButton = file.PlaceText(NEXT_BATTLE_BUTTON);
    layout.menuButton = file.PlaceText(RESULT_MENU_BUTTON);
    // Must stay behind the last read, since any field not asked for by then is reported as
    // unknown.
    file.CheckAllRead();
    return layout;
}

UnlockPopupLayout LoadUnlockPopupLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
    UnlockPopupLayout layout;
    layout.window = file.Place("Window");
    layout.whatsNewText = file.PlaceText("WhatsNewText");
    layout.glow = file.Place("Glow");
    // Reads the placement and the inset together, so both count as read for the check below.
    layout.characterIcon = PlaceIcon(file, "CharacterIcon");
    layout.characterName = file.PlaceText("CharacterName");
    layout.unlockRibbon = file.Place("UnlockRibbon");
    layout.unlockText = file.PlaceText("UnlockText");
    layout.claimButton = file.PlaceText(CLAIM_BUTTON);
    layout.skipButton = file.PlaceText(SKIP_BUTTON);
    file.CheckAllRead();
    return layout;
}

void BuildPopups(engine::Scene& scene, engine::Object& canvas, const SceneContent& content) {
    // The order is the stacking: the popup built second is the later child of the canvas and
    // covers the first.
    BuildResultPopup(scene, canvas, content);
    BuildUnlockPopup(scene, canvas, content);
}

}  // namespace tarvel::SceneSetup
