/*
 * Builds two cards that lie over the other screens, the settings and how to play, from layouts
 * read by the two loaders. Both start from the same frame of root, shade and window and get the
 * same animator; the window is then filled with controls, and the view on the root receives
 * references to them. The settings' rows come from a helper that counts them and places each below
 * the last. Order matters between the builders: how to play looks up a button in the settings'
 * view, so the settings must be built before it.
 */
#include "game/scene/SettingsScreen.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/ui/UISettings/UIHowToPlay.h"
#include "game/ui/UISettings/UISettingsView.h"

namespace tarvel::SceneSetup {
namespace {

using engine::Object;
using UI::UISettings::UIChoice;
using UI::UISettings::UIHowToPlay;
using UI::UISettings::UISettingsView;
using UI::UISettings::UIToggle;

/// Labels may shrink to this share of their size before they are cut.
constexpr float SHRINK_SHARE = 0.7f;
/// The languages' own names: each reads the same in any interface language.
constexpr const char16_t* LANGUAGE_NAMES[] = {u"English", u"Русский"};

/// The card of a popup-like screen: the root (always live, with the view and the animator), the
/// content the animator shows and hides (the shade and, on a layer that fades as one, the window).
struct Card {
    Object& root;
    Object& content;
    // The parent for a screen's own controls. It sits two levels below `content`, inside "Slide",
    // so it comes and goes with `content`.
    Object& window;
};

// Makes the nesting root, Content, then Shade and Slide side by side, with the window inside
// Slide. The view and the animator are left to the caller, since each screen has a view of its own
// type.
Card BuildCard(engine::Scene& scene, Object& canvas, const std::string& name, const Placement& window,
               const Style& style) {
    Object& root = Filled(scene, &canvas, name);
    Object& content = Filled(scene, &root, "Content");
    AddImage(Filled(scene, &content, "Shade"), style.palette.shade, true);  // nothing beneath takes a touch
    // Made after the shade, so that the window draws over it. The group sits here and not on
    // Content, so that fading the window leaves the shade's own opacity alone.
    Object& slide = Filled(scene, &content, "Slide");
    slide.AddComponent<engine::ui::CanvasGroup>();
    Object& panel = Panel(scene, &slide, "Window", window);
    AddCard(panel, style, true);
    return {root, content, panel};
}

/// A label of the interface's text `key`, at the left of its row.
engine::ui::Text& AddRowLabel(engine::Scene& scene, Object& row, const SettingsLayout& layout,
                              const Style& style, const char* key) {
    // Empty at first: the text comes from `key` in the last step, after the alignment and the
    // shrinking are set.
    engine::ui::Text& text =
        AddText(Panel(scene, &row, "Label", layout.rowLabel), u"", layout.rows.fontSize, style.palette.ink);
    text.SetAlignment(engine::ui::HorizontalAlignment::Left, engine::ui::VerticalAlignment::Middle);
    text.SetSingleLine(true);
    text.SetBestFitMinSize(layout.rows.fontSize * SHRINK_SHARE);
    return Localize(text, key);
}

// Stacks labelled rows down the window. The methods share one counter, so the order of the calls
// is the order of the rows. It keeps references to the window, layout and style, which must
// outlive it; a local variable in the builder meets that.
class Rows {
public:
    Rows(engine::Scene& scene, Object& window, const SettingsLayout& layout, const Style& style)
        : _scene(scene), _window(window), _layout(layout), _style(style) {}

    /// A new row named `name` with its label.
    Object& Add(const std::string& name, const char* key) {
        // A copy of the first row's place, so that moving it leaves the layout unchanged.
        Placement place = _layout.rows.place;
        // The counter goes up after its use, so the first row stays where the layout puts it. With
        // a first row at 100 and a pitch of 80, the rows stand at 100, 180 and 260.
        place.position.y += _layout.rowPitch * static_cast<float>(_count++);
        Object& row = Panel(_scene, &_window, name, place);
        AddRowLabel(_scene, row, _layout, _style, key);
        return row;
    }

    // The row gets the name with "Row" added, which leaves the plain name to the slider itself.
    // The progress bar must be added first: it brings the image and the "Fill" child that the
    // lines below fetch and use without a check.
    engine::ui::Slider& Slider(const std::string& name, const char* key) {
        Object& row = Add(name + "Row", key);
        Object& object = Panel(_scene, &row, name, _layout.slider);
        AddProgressBar(_scene, object, _style);
        object.GetComponent<engine::ui::Image>()->SetRaycastTarget(true);  // the slider takes its touches
        auto& slider = object.AddComponent<engine::ui::Slider>();
        slider.SetFillImage(*object.FindChild("Fill")->GetComponent<engine::ui::Image>());
        const float knob = _layout.sliderKnob;
        // Centred on the middle of the bar's left edge, so half of it stands out: a knob of 40
        // reaches 20 past the end.
        Object& handle =
            Panel(_scene, &object, "Knob", {{0.0f, 0.5f}, glm::vec2(knob), {0.0f, 0.0f}, {0.5f, 0.5f}});
        AddShape(handle, _style.palette.surface, knob, _style.Low())
            .SetOutline({_style.theme.buttonOutline, _style.palette.accentDeep});
        slider.SetHandle(*handle.GetComponent<engine::ui::RectTransform>());
        return slider;
    }

    // The track's image, the button and the toggle component share one object, so the whole track
    // takes the press and not just the knob. As built it looks switched off: knob at the left,
    // track in the off colour.
    UIToggle& Toggle(const std::string& name, const char* key) {
        Object& row = Add(name + "Row", key);
        Object& object = Panel(_scene, &row, name, _layout.toggle);
        auto& track = AddShape(object, _style.palette.sunken, _layout.toggle.size.y, {}, true);
        track.SetOutline({_style.theme.buttonOutline, _style.palette.accentDeep});
        auto& button = object.AddComponent<engine::ui::Button>();
        // Half of the height the knob leaves free: a track 60 high with a knob of 48 gives 6. A
        // knob larger than the track's height would make this negative and push the holder out
        // over the edge.
        const float inset = (_layout.toggle.size.y - _layout.toggleKnob) * 0.5f;
        Object& knobHolder = Filled(_scene, &object, "Track");
        // The same inset on every side keeps the knob as far from the track's ends as from its top
        // and bottom.
        knobHolder.GetComponent<engine::ui::RectTransform>()->Stretch(inset);
        // Anchored and pivoted at the same side, the knob lies wholly inside the holder, touching
        // its left edge.
        Object& knob = Panel(_scene, &knobHolder, "Knob",
                             {{0.0f, 0.5f}, glm::vec2(_layout.toggleKnob), {0.0f, 0.0f}, {0.0f, 0.5f}});
        AddShape(knob, _style.palette.surface, _layout.toggleKnob, _style.Low());
        auto& toggle = object.AddComponent<UIToggle>();
        toggle._button = button;
        toggle._track = track;
        toggle._knob = *knob.GetComponent<engine::ui::RectTransform>();
        // The off colour must stay the one the track was built with above, or a toggle would
        // change its look when first set to off.
        toggle._onColor = _style.palette.accent;
        toggle._offColor = _style.palette.sunken;
        return toggle;
    }

    /// A row of one choice among the languages: buttons named `prefix` + English and + Russian.
    UIChoice& LanguageChoice(const std::string& prefix, const char* key) {
        Object& row = Add(prefix + "Row", key);
        Object& choices = Panel(_scene, &row, prefix, _layout.choice.place);
        auto& choice = choices.AddComponent<UIChoice>();
        // Two buttons share what the gap leaves: a choice 420 wide with a gap of 20 gives 200
        // each.
        const float width = (_layout.choice.place.size.x - _layout.choiceGap) * 0.5f;
        // Parts of object names, not texts to show. Their order must match LANGUAGE_NAMES, since
        // one index picks from both.
        const char* names[] = {"English", "Russian"};
        // The count is tied to the layout: the width is split in two, and the index serves as an
        // anchor from 0 to 1. A third language would need a new width and new anchors, not just a
        // larger limit.
        for (int i = 0; i < 2; ++i) {
            // The index is both anchor and pivot, so button 0 touches the left edge and button 1
            // the right. In the example of 420 they cover 0 to 200 and 220 to 420.
            Object& object = Panel(_scene, &choices, prefix + names[i],
                                   {{static_cast<float>(i), 0.5f},
                                    {width, _layout.choice.place.size.y},
                                    {0.0f, 0.0f},
                                    {static_cast<float>(i), 0.5f}});
            // Added in the order of the names, so in this list index 0 is English and 1 is
            // Russian.
            choice._buttons.push_back(
                AddSecondaryButton(_scene, object, LANGUAGE_NAMES[i], _layout.choice.fontSize, _style));
        }
        choice._chosenColor = _style.palette.accent;
        choice._otherColor = _style.palette.surface;
        return choice;
    }

private:
    engine::Scene& _scene;
    Object& _window;
    const SettingsLayout& _layout;
    const Style& _style;
    // Rows made so far, which is also the index of the next one.
    int _count = 0;
};

// Both cards take the same entry of the content's animations, so a change to that entry shows in
// both.
engine::Animator& AddCardAnimator(Object& root, const SceneContent& content) {
    // The settings and how to play come and go as the popups do, on real time: the pause card opens
    // them while the battle's time stands still.
    engine::Animator& animator = AddAnimator(root, content.animations.at(RESULT_POPUP));
    animator.SetUnscaledTime(true);
    return animator;
}

}  // namespace

// "Rows", "Slider", "Toggle" and "Choice" are each read twice: once for the place and once for a
// number of their own, such as the pitch or the knob's size.
SettingsLayout LoadSettingsLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
    SettingsLayout layout;
    layout.window = file.Place("Window");
    layout.title = file.PlaceText("Title");
    layout.closeButton = file.Place("CloseSettingsButton");
    layout.rows = file.PlaceText("Rows");
    layout.rowPitch = file.Positive("Rows", "pitch");
    layout.rowLabel = file.Place("RowLabel");
    layout.slider = file.Place("Slider");
    layout.sliderKnob = file.Positive("Slider", "knob");
    layout.toggle = file.Place("Toggle");
    layout.toggleKnob = file.Positive("Toggle", "knob");
    layout.choice = file.PlaceText("Choice");
    layout.choiceGap = file.Positive("Choice", "gap");
    layout.howToPlayButton = file.PlaceText("HowToPlayButton");
    layout.resetButton = file.PlaceText("ResetProgressButton");
    file.CheckAllRead();
    return layout;
}

// One set of places for icon, title and body serves the three pages, so a longer text on one of
// them has to fit the same box.
HowToPlayLayout LoadHowToPlayLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
    HowToPlayLayout layout;
    layout.window = file.Place("Window");
    layout.cards = file.Place("Cards");
    layout.cardIcon = file.Place("CardIcon");
    layout.cardTitle = file.PlaceText("CardTitle");
    layout.cardBody = file.PlaceText("CardBody");
    layout.dots = file.Place("Dots");
    layout.skipButton = file.PlaceText("HowToPlaySkipButton");
    layout.nextButton = file.PlaceText("HowToPlayNextButton");
    layout.doneButton = file.PlaceText("HowToPlayDoneButton");
    file.CheckAllRead();
    return layout;
}

// Makes the card, then fills its view field by field. The menu's button is copied from `built`
// here, so setting it there afterwards would not reach this view.
void BuildSettingsScreen(engine::Scene& scene, Object& canvas, const SceneContent& content,
                         SceneObjects& built) {
    const SettingsLayout& layout = content.settings;
    const Style& style = content.style;
    const Card card = BuildCard(scene, canvas, SETTINGS_SCREEN, layout.window, style);
    auto& view = card.root.AddComponent<UISettingsView>();
    view._content = card.content;
    view._animator = AddCardAnimator(card.root, content);
    view._openButton = built.settingsButton;

    Localize(AddText(Panel(scene, &card.window, "Title", layout.title.place), u"", layout.title.fontSize,
                     style.palette.ink),
             "settings.title");
    Object& close = Panel(scene, &card.window, "CloseSettingsButton", layout.closeButton);
    // No text and a size of 0: this button is an icon alone, so there is no label to localize.
    view._closeButton = AddIconButton(scene, close, style.theme.icons.cross, u"", 0, style);

    // Moving a line below moves its row on the screen, with no number to change. There are eleven
    // rows, so the last stands ten pitches below the first, and the window must have room for it.
    Rows rows(scene, card.window, layout, style);
    view._masterVolume = rows.Slider("MasterVolumeSlider", "settings.masterVolume");
    view._musicVolume = rows.Slider("MusicVolumeSlider", "settings.musicVolume");
    view._effectsVolume = rows.Slider("EffectsVolumeSlider", "settings.effectsVolume");
    view._mute = rows.Toggle("MuteToggle", "settings.mute");
    view._haptics = rows.Toggle("HapticsToggle", "settings.haptics");
    view._wordLanguage = rows.LanguageChoice("WordLanguage", "settings.wordLanguage");
    view._interfaceLanguage = rows.LanguageChoice("InterfaceLanguage", "settings.interfaceLanguage");
    view._reducedMotion = rows.Toggle("ReducedMotionToggle", "settings.reducedMotion");
    view._fullscreen = rows.Toggle("FullscreenToggle", "settings.fullscreen");
    view._resultExtras = rows.Toggle("ResultExtrasToggle", "settings.resultExtras");
    view._showCategory = rows.Toggle("ShowCategoryToggle", "settings.showCategory");

    // This button and the reset button have places of their own in the layout and are not counted
    // as rows: adding a row doesn't push them down.
    Object& howToPlay = Panel(scene, &card.window, "HowToPlayButton", layout.howToPlayButton.place);
    view._howToPlayButton = AddIconButton(scene, howToPlay, style.theme.icons.star, Tr("settings.howToPlay"),
                                          layout.howToPlayButton.fontSize, style);
    LocalizeButton(*view._howToPlayButton, "settings.howToPlay");
    Object& reset = Panel(scene, &card.window, "ResetProgressButton", layout.resetButton.place);
    view._resetButton =
        AddSecondaryButton(scene, reset, Tr("settings.reset"), layout.resetButton.fontSize, style);
    // The danger colour marks the one control that takes something away.
    reset.GetComponent<engine::ui::Image>()->SetOutline({style.theme.buttonOutline, style.palette.danger});
    LocalizeButton(*view._resetButton, "settings.reset");

    // Copied in the content's order, one entry for each word language.
    for (const SceneContent::WordLanguagePacks& packs : content.builtInPacks)
        view._packs.push_back({packs.words, packs.enemyNames});
    // BuildHowToPlay reaches the settings' view through this root.
    built.settings = card.root;
}

void BuildHowToPlay(engine::Scene& scene, Object& canvas, const SceneContent& content, SceneObjects& built) {
    const HowToPlayLayout& layout = content.howToPlay;
    const Style& style = content.style;
    const Card card = BuildCard(scene, canvas, HOW_TO_PLAY, layout.window, style);
    auto& view = card.root.AddComponent<UIHowToPlay>();
    view._content = card.content;
    view._animator = AddCardAnimator(card.root, content);
    // Two buttons open this card: the menu's and the settings'. The second is read from the
    // finished settings' view without a check, so both `built.settings` and that view's button
    // must be set by now.
    view._openButtons = {built.howToPlayButton,
                         built.settings->GetComponent<UISettingsView>()->_howToPlayButton};

    Object& cards = Panel(scene, &card.window, "Cards", layout.cards);
    AddImage(cards, engine::ui::Color(0.0f), true);  // the swipes' area, drawn by nothing
    view._swipeArea = cards.AddComponent<UI::UISettings::UISwipeArea>();
    struct Page {
        const char* name;
        // A reference into the content's style. The pages are used up within this function, so it
        // doesn't outlive the string.
        const std::string& icon;
        engine::ui::Color tint;
        // This and `body` are keys of the interface's texts, not the texts themselves.
        const char* title;
        const char* body;
    };
    // The order here is the order of the view's cards, and the dots below are added to match it. A
    // fourth page would also need a fourth dot and a new step between the dots.
    const Page pages[] = {
        {"TurnsCard", style.theme.icons.characters, style.palette.ink, "howToPlay.turnsTitle",
         "howToPlay.turnsBody"},
        {"HeartsCard", style.theme.icons.heart, style.palette.heart, "howToPlay.heartsTitle",
         "howToPlay.heartsBody"},
        {"HintsCard", style.theme.icons.star, style.palette.accentDeep, "howToPlay.hintsTitle",
         "howToPlay.hintsBody"},
    };
    // Each page fills the whole of "Cards", so they lie on top of one another instead of side by
    // side.
    for (const Page& page : pages) {
        Object& object = Filled(scene, &cards, page.name);
        AddIcon(scene, object, "Icon", layout.cardIcon, page.icon, page.tint);
        engine::ui::Text& title = AddText(Panel(scene, &object, "Title", layout.cardTitle.place), u"",
                                          layout.cardTitle.fontSize, style.palette.ink);
        title.SetSingleLine(true);
        // A title has one line and can only shrink, to 70% at the least; the body below isn't held
        // to a single line.
        title.SetBestFitMinSize(layout.cardTitle.fontSize * SHRINK_SHARE);
        Localize(title, page.title);
        engine::ui::Text& body = AddText(Panel(scene, &object, "Body", layout.cardBody.place), u"",
                                         layout.cardBody.fontSize, style.palette.ink);
        body.SetBold(false);  // running text reads better in the regular face
        body.SetAlignment(engine::ui::HorizontalAlignment::Center, engine::ui::VerticalAlignment::Top);
        body.SetBestFitMinSize(layout.cardBody.fontSize * SHRINK_SHARE);
        Localize(body, page.body);
        view._cards.push_back(object);
    }
    Object& dots = Panel(scene, &card.window, "Dots", layout.dots);
    const float side = layout.dots.size.y;
    // Three dots have two gaps between their left edges. With a strip 100 wide and 20 high, a dot
    // is 20 and the step 40: the dots start at 0, 40 and 80, and the last ends at 100. The strip's
    // height thus sets the size of the dots.
    const float step = (layout.dots.size.x - side) / 2.0f;
    for (int i = 0; i < 3; ++i) {
        Object& dot =
            Panel(scene, &dots, "Dot" + std::to_string(i + 1),
                  {{0.0f, 0.5f}, glm::vec2(side), {step * static_cast<float>(i), 0.0f}, {0.0f, 0.5f}});
        // Every dot starts in the colour that `_dotOff` gets below, so none is marked yet.
        view._dots.push_back(AddShape(dot, style.palette.sunken, side));
    }
    view._dotOn = style.palette.accentDeep;
    view._dotOff = style.palette.sunken;

    // Skip, Next and Done each have a place of their own in the layout. As in the settings, each
    // gets its text at once and is then tied to the same key.
    Object& skip = Panel(scene, &card.window, "HowToPlaySkipButton", layout.skipButton.place);
    view._skipButton =
        AddSecondaryButton(scene, skip, Tr("howToPlay.skip"), layout.skipButton.fontSize, style);
    LocalizeButton(*view._skipButton, "howToPlay.skip");
    Object& next = Panel(scene, &card.window, "HowToPlayNextButton", layout.nextButton.place);
    view._nextButton = AddPrimaryButton(scene, next, Tr("howToPlay.next"), layout.nextButton.fontSize, style,
                                        style.theme.icons.next);
    LocalizeButton(*view._nextButton, "howToPlay.next");
    Object& done = Panel(scene, &card.window, "HowToPlayDoneButton", layout.doneButton.place);
    view._doneButton = AddPrimaryButton(scene, done, Tr("howToPlay.done"), layout.doneButton.fontSize, style,
                                        style.theme.icons.check);
    LocalizeButton(*view._doneButton, "howToPlay.done");
    built.howToPlay = card.root;
}

}  // namespace tarvel::SceneSetup
