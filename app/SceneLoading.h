#pragma once
/// Content loading shared by the front ends and tools that run the scene.

#include <optional>
#include <utility>

#include "app/Commands.h"
#include "game/scene/GameScene.h"

namespace app {

/// The scene's content, or the exit status of a run that cannot start for want of it.
class LoadedContent {
public:
    explicit LoadedContent(tarvel::SceneSetup::SceneContent content) : _content(std::move(content)) {}
    explicit LoadedContent(int exitStatus) : _exitStatus(exitStatus) {}

    explicit operator bool() const { return _content.has_value(); }
    const tarvel::SceneSetup::SceneContent& operator*() const { return *_content; }
    const tarvel::SceneSetup::SceneContent* operator->() const { return &*_content; }
    /// Without content: 2 when the player's own pack (--pack) is at fault, an input that cannot be
    /// used; 1 when the game's own content is.
    int ExitStatus() const { return _exitStatus; }

private:
    std::optional<tarvel::SceneSetup::SceneContent> _content;
    int _exitStatus = 0;
};

/// Loads and checks the scene's content for the chosen pack; on bad content prints the reason in
/// one line ("word-duel: bad content: FILE: ENTRY: RULE") and returns the exit status instead.
LoadedContent LoadContentOrExplain(const GlobalOptions& options);

}  // namespace app
