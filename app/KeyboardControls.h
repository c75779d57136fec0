#pragma once
/// The physical keyboard, for every front end alike: the window hands it the keys and the text that
/// SDL reports, a script's `key NAME` the same events made up (engine::Window::KeyEvents).
///
///   Typed text goes into the focused text field when there is one (Backspace and Enter too, and an
///   input method's composition, shown in the field until it is typed). Otherwise each typed letter
///   presses its on-screen key, as a finger would: the keyboard's blocker and pressed keys refuse
///   it, and a refused press is traced (see GameSession::Touch). When the typed letter has no key (a
///   Latin layout in a Russian battle, or the other way round), the letter that the same physical
///   key carries on the other layout is tried.
///   Escape takes the focus from a text field, or else goes back one screen (GameSession::Back); on
///   the menu, which has nowhere to go back to, it leaves the game, at once.
///   F12 shows and hides the debug tools; Ctrl+M mutes and unmutes the sound (a bare M is a letter).

#include <string>
#include <string_view>
#include <vector>

#include "app/RunSound.h"
#include "engine/platform/Window.h"
#include "game/scene/GameSession.h"

namespace app {

/// The letters a physical key (a USB HID usage id) carries on the US and the Russian (ЙЦУКЕН)
/// layouts, as UTF-8: {"q", "й"} for the key of Q; fewer for keys with fewer letters.
std::vector<std::string> LettersOnPhysicalKey(int physicalKey);

/// The letters whose on-screen keys typing `typed` (one character, UTF-8) with the physical key
/// `physicalKey` may press, best first: the typed character in lower case, then the letters of that
/// physical key. No repeats; empty for text that is not one character.
std::u16string KeyLettersFor(std::string_view typed, int physicalKey);

class KeyboardControls {
public:
    /// The session must outlive the controls.
    explicit KeyboardControls(tarvel::SceneSetup::GameSession& session) : _session(session) {}

    /// The volumes and the mute setting that Ctrl+M changes (not owned; it must outlive the
    /// controls). Without them, Ctrl+M mutes this run only.
    void SetSound(RunSound* sound) { _sound = sound; }

    /// Acts on a Key, Text or Composition event (others are not the keyboard's: ignored). False when
    /// the key leaves the game (Escape on the menu).
    bool Handle(const engine::InputEvent& event);

private:
    void Type(std::string_view utf8);
    /// False when the key leaves the game.
    bool PressKey(const engine::InputEvent& event);

    tarvel::SceneSetup::GameSession& _session;
    RunSound* _sound = nullptr;
    int _lastPhysicalKey = 0;  ///< the key whose text is still to come
};

}  // namespace app
