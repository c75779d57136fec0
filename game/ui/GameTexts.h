#pragma once
/// The texts of the pause card, the confirmation card and the stats screen, in one place until the
/// interface's texts are looked up by language.

namespace tarvel::UI::GameTexts {

// Pause
inline constexpr const char16_t* PAUSE_TITLE = u"Paused";
inline constexpr const char16_t* RESUME = u"Resume";
inline constexpr const char16_t* SETTINGS = u"Settings";
inline constexpr const char16_t* LEAVE_BATTLE = u"Leave battle";
inline constexpr const char16_t* PAUSE = u"Pause";

// Questions the confirmation card asks
inline constexpr const char16_t* LEAVE_QUESTION = u"Leave this battle? It counts as left, not won.";
inline constexpr const char16_t* LEAVE_CONFIRM = u"Leave";
inline constexpr const char16_t* LEAVE_CANCEL = u"Keep playing";
inline constexpr const char16_t* QUIT_QUESTION = u"Quit Word Duel?";
inline constexpr const char16_t* QUIT_CONFIRM = u"Quit";
inline constexpr const char16_t* QUIT_CANCEL = u"Stay";

// Stats
inline constexpr const char16_t* STATS = u"Stats";
inline constexpr const char16_t* STATS_TITLE = u"Your stats";
inline constexpr const char16_t* BATTLES = u"Battles";
inline constexpr const char16_t* WINS_CAPTION = u"Wins";
inline constexpr const char16_t* WIN_RATE = u"Win rate";
inline constexpr const char16_t* STREAK = u"Streak / best";
inline constexpr const char16_t* WORDS_FOUND = u"Words found: ";
inline constexpr const char16_t* MISSES_CHART = u"Misses in the battles you won";
inline constexpr const char16_t* ENGLISH_WORDS = u"English words: ";
inline constexpr const char16_t* RUSSIAN_WORDS = u"Russian words: ";
inline constexpr const char16_t* BATTLES_AND = u" battles, ";
inline constexpr const char16_t* WINS = u" wins";
inline constexpr const char16_t* CLOSE = u"Close";

}  // namespace tarvel::UI::GameTexts
