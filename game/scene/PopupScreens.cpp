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

namespace tarvel::SceneSetup {
namespace {

using engine::Object;
namespace Result = UI::UIResultPopup;
namespace Unlock = UI::UIUnlockPopup;

/// The parts every popup has. The root carries the view and the animator and stays live; the
/// content is what the animator shows and hides: the shade over the screens and, on a sliding layer
/// of its own, the window.
struct PopupFrame {
    Object& root;
    Object& content;
    engine::ui::Image& shade;  ///< the popup's blocker
    Object& window;
};

PopupFrame BuildFrame(engine::Scene& scene, Object& canvas, const std::string& name, const Placement& window,
                      const Palette& palette) {
    Object& root = Filled(scene, &canvas, name);
    Object& content = Filled(scene, &root, "Content");
    // The one touch target besides the buttons: nothing beneath takes a touch while the popup is
    // open, and the view lets touches through as it hides.
    auto& shade = AddImage(Filled(scene, &content, "Shade"), palette.shade, true);
    Object& slide = Filled(scene, &content, "Slide");
    slide.AddComponent<engine::ui::CanvasGroup>();  // the window fades in and out as one
    Object& panel = Panel(scene, &slide, "Window", window);
    AddImage(panel, palette.panel, false);
    content.SetActive(false);
    return {root, content, shade, panel};
}

/// The character's picture in its frame; returns the picture, whose sprite the popup sets.
engine::ui::Image& AddIcon(engine::Scene& scene, Object& parent, const IconPlacement& icon,
                           const Palette& palette) {
    Object& frame = Panel(scene, &parent, "CharacterIcon", icon.place);
    AddImage(frame, palette.barTrack, false);
    Object& picture = scene.CreateObject("Picture", &frame);
    picture.AddComponent<engine::ui::RectTransform>().Stretch(icon.inset);
    // Left untinted (white), so that the sprite shows in its own colours.
    auto& image = picture.AddComponent<engine::ui::Image>();
    image.SetRaycastTarget(false);
    return image;
}

engine::ui::Text& AddLabel(engine::Scene& scene, Object& parent, const std::string& name,
                           const TextPlacement& place, const Palette& palette) {
    return AddText(Panel(scene, &parent, name, place.place), u"", place.fontSize, palette.ink);
}

/// A button named `name` with its wrapper of type W; returns the wrapper.
template <class W>
W& AddWrappedButton(engine::Scene& scene, Object& parent, const std::string& name,
                    const std::u16string& label, const TextPlacement& place, const Palette& palette) {
    Object& object = Panel(scene, &parent, name, place.place);
    auto& wrapper = object.AddComponent<W>();
    wrapper.button = AddButton(scene, object, label, place.fontSize, palette);
    return wrapper;
}

IconPlacement PlaceIcon(LayoutFile& file, const std::string& entry) {
    return {file.Place(entry), file.Positive(entry, "inset")};
}

void BuildResultPopup(engine::Scene& scene, Object& canvas, const SceneContent& content) {
    const ResultPopupLayout& layout = content.resultPopup;
    const Palette& palette = content.palette;
    const PopupFrame frame = BuildFrame(scene, canvas, RESULT_POPUP, layout.window, palette);
    auto& view = frame.root.AddComponent<Result::UIResultPopupView>();
    view.content = frame.content;
    view.blocker = frame.shade;
    view.titleText = AddLabel(scene, frame.window, "Title", layout.title, palette);

    Object& progress = Panel(scene, &frame.window, "Progress", layout.progress);
    auto& section = progress.AddComponent<Result::UIResultPopupCharacterProgress>();
    section.characterIcon = AddIcon(scene, progress, layout.characterIcon, palette);
    section.newSkinText = AddLabel(scene, progress, "NewSkinText", layout.newSkinText, palette);
    Object& barObject = Panel(scene, &progress, "ProgressBar", layout.progressBar);
    auto& bar = barObject.AddComponent<Result::UIResultPopupCharacterProgressBar>();
    bar.bg = AddImage(barObject, palette.barTrack, false);
    bar.fill = AddImage(Filled(scene, &barObject, "Fill"), palette.barFill, false);
    bar.percentageText = AddLabel(scene, progress, "PercentageText", layout.percentageText, palette);
    bar.timeToFill = layout.timeToFill;
    section.characterProgressBar = bar;
    view.characterProgress = section;

    // No ads button: a button that does nothing would only puzzle the player.
    auto& next = AddWrappedButton<Result::UIResultPopupNextBattleButton>(
        scene, frame.window, NEXT_BATTLE_BUTTON, Result::UIResultPopupNextBattleButton::LABEL,
        layout.nextBattleButton, palette);
    next.buttonText = next.Owner().GetComponentInChildren<engine::ui::Text>(true);
    view.nextBattleButton = next;
    view.menuButton = AddWrappedButton<Result::UIResultPopupMenuButton>(
        scene, frame.window, RESULT_MENU_BUTTON, u"Menu", layout.menuButton, palette);
    view.animator = AddAnimator(frame.root, content.animations.at(RESULT_POPUP));
}

void BuildUnlockPopup(engine::Scene& scene, Object& canvas, const SceneContent& content) {
    const UnlockPopupLayout& layout = content.unlockPopup;
    const Palette& palette = content.palette;
    const PopupFrame frame = BuildFrame(scene, canvas, UNLOCK_POPUP, layout.window, palette);
    auto& view = frame.root.AddComponent<Unlock::UIUnlockPopupView>();
    view.content = frame.content;
    view.blocker = frame.shade;
    view.whatsNewText = AddLabel(scene, frame.window, "WhatsNewText", layout.whatsNewText, palette);
    view.characterIcon = AddIcon(scene, frame.window, layout.characterIcon, palette);
    view.characterNameText = AddLabel(scene, frame.window, "CharacterName", layout.characterName, palette);
    view.unlockText = AddLabel(scene, frame.window, "UnlockText", layout.unlockText, palette);
    view.claimButton = AddWrappedButton<UIUnlockPopupClaimButton>(scene, frame.window, CLAIM_BUTTON, u"Claim",
                                                                  layout.claimButton, palette);
    view.skipButton = AddWrappedButton<Unlock::UIUnlockPopupSkipButton>(scene, frame.window, SKIP_BUTTON,
                                                                        u"Skip", layout.skipButton, palette);
    view.animator = AddAnimator(frame.root, content.animations.at(UNLOCK_POPUP));
}

}  // namespace

ResultPopupLayout LoadResultPopupLayout(const std::string& path) {
    LayoutFile file(path);
    ResultPopupLayout layout;
    layout.window = file.Place("Window");
    layout.title = file.PlaceText("Title");
    layout.progress = file.Place("Progress");
    layout.characterIcon = PlaceIcon(file, "CharacterIcon");
    layout.newSkinText = file.PlaceText("NewSkinText");
    layout.progressBar = file.Place("ProgressBar");
    layout.timeToFill = file.Positive("ProgressBar", "timeToFill");
    layout.percentageText = file.PlaceText("PercentageText");
    layout.nextBattleButton = file.PlaceText(NEXT_BATTLE_BUTTON);
    layout.menuButton = file.PlaceText(RESULT_MENU_BUTTON);
    file.CheckAllRead();
    return layout;
}

UnlockPopupLayout LoadUnlockPopupLayout(const std::string& path) {
    LayoutFile file(path);
    UnlockPopupLayout layout;
    layout.window = file.Place("Window");
    layout.whatsNewText = file.PlaceText("WhatsNewText");
    layout.characterIcon = PlaceIcon(file, "CharacterIcon");
    layout.characterName = file.PlaceText("CharacterName");
    layout.unlockText = file.PlaceText("UnlockText");
    layout.claimButton = file.PlaceText(CLAIM_BUTTON);
    layout.skipButton = file.PlaceText(SKIP_BUTTON);
    file.CheckAllRead();
    return layout;
}

void BuildPopups(engine::Scene& scene, engine::Object& canvas, const SceneContent& content) {
    BuildResultPopup(scene, canvas, content);
    BuildUnlockPopup(scene, canvas, content);
}

}  // namespace tarvel::SceneSetup
