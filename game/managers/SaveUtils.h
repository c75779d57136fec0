#pragma once
/// Debug operations on the player record and its save file, for testing the game by hand. In the
/// utilities' namespace, kept with the managers it works on.

namespace tarvel::Utils {

class SaveUtils {
public:
    /// Deletes the save file if there is one and logs "Save cleared"; otherwise does nothing.
    /// The record in memory is left as it is. False when the file could not be deleted (logged as
    /// "Save not cleared: " and the reason).
    static bool DeleteSave();
    /// `DeleteSave`, then `SaveManager::Instance()`: a manager not yet made starts from a new record.
    /// False when the delete failed.
    static bool ClearSave();
    /// Adds 1 point, then saves.
    static void AddExp();
    /// Adds 5 points (one level), then saves.
    static void AddLevel();
    /// Adds 25 points (five levels), then saves.
    static void Add5Levels();
    /// Empties `CompletedWords`, then saves.
    static void ClearCompletedWords();
};

}  // namespace tarvel::Utils
