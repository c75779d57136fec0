#include "app/KeyboardControls.h"

#include <array>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/platform/Text.h"
#include "engine/ui/InputField.h"

namespace app {
namespace {

/// The physical key that shows and hides the debug tools: F12, which no player presses by chance.
constexpr int DEBUG_TOOLS_KEY = 69;
/// The physical key that, with Control, mutes and unmutes: M.
constexpr int MUTE_KEY = 16;

/// Letters by physical key: USB HID usage ids, as the keys sit on a US keyboard.
struct KeyLetters {
    int usage;
    const char* latin;
    const char* cyrillic;
};

// clang-format off
constexpr std::array<KeyLetters, 33> PHYSICAL_KEYS{{
    {20, "q", "й"}, {26, "w", "ц"}, {8, "e", "у"}, {21, "r", "к"}, {23, "t", "е"}, {28, "y", "н"},
    {24, "u", "г"}, {12, "i", "ш"}, {18, "o", "щ"}, {19, "p", "з"}, {47, "", "х"}, {48, "", "ъ"},
    {4, "a", "ф"}, {22, "s", "ы"}, {7, "d", "в"}, {9, "f", "а"}, {10, "g", "п"}, {11, "h", "р"},
    {13, "j", "о"}, {14, "k", "л"}, {15, "l", "д"}, {51, "", "ж"}, {52, "", "э"},
    {29, "z", "я"}, {27, "x", "ч"}, {6, "c", "с"}, {25, "v", "м"}, {5, "b", "и"}, {17, "n", "т"},
    {16, "m", "ь"}, {54, "", "б"}, {55, "", "ю"}, {53, "", "ё"},
}};
// clang-format on

}  // namespace

std::vector<std::string> LettersOnPhysicalKey(int physicalKey) {
    std::vector<std::string> letters;
    for (const KeyLetters& key : PHYSICAL_KEYS)
        if (key.usage == physicalKey) {
            if (*key.latin)
                letters.emplace_back(key.latin);
            letters.emplace_back(key.cyrillic);
        }
    return letters;
}

std::u16string KeyLettersFor(std::string_view typed, int physicalKey) {
    const std::u16string character = engine::text::ToUtf16(typed);
    if (character.size() != 1)
        return {};
    // A lower case of more than one letter (as of 'İ') is on no key.
    std::u16string letters = engine::text::ToLower(character);
    if (letters.size() != 1)
        letters.clear();
    for (const std::string& other : LettersOnPhysicalKey(physicalKey)) {
        const std::u16string letter = engine::text::ToUtf16(other);
        if (letters.find(letter) == std::u16string::npos)
            letters += letter;
    }
    return letters;
}

bool KeyboardControls::Handle(const engine::InputEvent& event) {
    using Kind = engine::InputEvent::Kind;
    switch (event.kind) {
        case Kind::Text:
            Type(event.text);
            _lastPhysicalKey = 0;
            return true;
        case Kind::Composition:
            if (engine::ui::InputField* field = engine::ui::InputField::Focused())
                field->SetComposition(engine::text::ToUtf16(event.text));
            return true;
        case Kind::Key:
            _lastPhysicalKey = event.physicalKey;
            if (event.physicalKey == DEBUG_TOOLS_KEY && !event.repeat)
                _session.ToggleDebugTools();
            if (event.physicalKey == MUTE_KEY && event.control && !event.repeat) {
                if (_sound)
                    _sound->ToggleMute();
                else
                    engine::audio::Audio::SetMuted(!engine::audio::Audio::Muted());
            }
            return PressKey(event);
        default:
            return true;
    }
}

void KeyboardControls::Type(std::string_view utf8) {
    if (engine::ui::InputField* field = engine::ui::InputField::Focused()) {
        field->Type(engine::text::ToUtf16(utf8));
        return;
    }
    // One press per character; only the first came from the key that went down last.
    const std::u16string text = engine::text::ToUtf16(utf8);
    int physicalKey = _lastPhysicalKey;
    for (const char16_t character : text) {
        const std::string typed = engine::text::ToUtf8(std::u16string_view(&character, 1));
        // The first letter with a key takes the press; a letter with no key here presses nothing.
        for (const char16_t letter : KeyLettersFor(typed, std::exchange(physicalKey, 0)))
            if (_session.Press(letter).result != tarvel::SceneSetup::TouchOutcome::Result::NoTarget)
                break;
    }
}

bool KeyboardControls::PressKey(const engine::InputEvent& event) {
    engine::ui::InputField* field = engine::ui::InputField::Focused();
    // While an input method composes, its own keys edit the composition.
    if (field && !field->Composition().empty() && event.key != engine::Key::Escape)
        return true;
    switch (event.key) {
        case engine::Key::Backspace:
            if (field)
                field->Backspace();
            break;
        case engine::Key::Enter:
            if (field)
                field->Submit();
            break;
        case engine::Key::Escape:
            if (field) {
                field->Deselect();
            } else if (!_session.Back() && !event.repeat &&
                       _session.Showing() == tarvel::SceneSetup::GameSession::Screen::Menu) {
                // The menu has nowhere to go back to: Escape there leaves the game, as closing
                // the window does. Holding Escape down from a battle stops on the menu.
                return false;
            }
            break;
        default:
            break;
    }
    return true;
}

}  // namespace app
