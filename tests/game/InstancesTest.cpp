// The static instances of the game: managers are made on first use and kept for the process; a scene
// component stays the instance while it lives, the first one created winning; a popup view is
// replaced by every later one.

#include <gtest/gtest.h>

#include "game/managers/EnemyManager.h"
#include "game/managers/TurnsManager.h"
#include "game/ui/CanvasHandler.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "game/ui/UIResultPopup/UIResultPopupView.h"
#include "support/EngineFixture.h"

namespace {

using tarvel::Managers::TurnsManager;
using tarvel::UI::CanvasHandler;
using tarvel::UI::UIKeyboard::UIKeyboard;
using tarvel::UI::UIResultPopup::UIResultPopupView;

using InstancesTest = enginetest::EngineTest;

TEST_F(InstancesTest, AManagerIsMadeOnceAndAFreshOneFollowsTheProcessReset) {
    TurnsManager& turns = TurnsManager::Instance();
    EXPECT_EQ(&TurnsManager::Instance(), &turns);
    int heard = 0;
    turns.OnPlayerWin += [&heard] { ++heard; };
    // Changes the old manager's battle state first, so the 7 read after the reset cannot be
    // mistaken for an untouched value.
    turns.ReduceHealthEnemy();

    // The reset ends the old manager, so turns is not used past this line and Instance() has to be
    // asked again.
    engine::ResetProcessState();
    TurnsManager& fresh = TurnsManager::Instance();
    EXPECT_EQ(fresh.EnemyHealth(), 7) << "the reset begins a new battle state";
    // The counting handler was added to the old manager's event, so a win raised on the new one
    // must leave heard at 0.
    fresh.OnPlayerWin.Invoke();
    EXPECT_EQ(heard, 0) << "subscribers of the old manager are gone with it";
    EXPECT_EQ(&tarvel::Managers::EnemyManager::Instance(), &tarvel::Managers::EnemyManager::Instance());
}

// Gives each component an object of its own, so destroying its Owner() later removes that
// component alone.
template <class T>
T& AddTo(engine::Scene& scene, const char* name) {
    return scene.CreateObject(name).AddComponent<T>();
}

TEST_F(InstancesTest, TheFirstLiveComponentIsTheInstanceUntilItIsGone) {
    auto& first = AddTo<UIKeyboard>(GetScene(), "first");
    AddTo<UIKeyboard>(GetScene(), "second");
    EXPECT_EQ(UIKeyboard::Instance().Get(), &first) << "a later keyboard leaves the first in place";
    auto& handler = AddTo<CanvasHandler>(GetScene(), "handler");
    AddTo<CanvasHandler>(GetScene(), "another handler");
    EXPECT_EQ(CanvasHandler::Instance().Get(), &handler);

    // The second keyboard still lives in the scene, yet it does not move up: Instance() is null
    // until another one is created.
    GetScene().DestroyImmediate(first.Owner());
    EXPECT_EQ(UIKeyboard::Instance().Get(), nullptr) << "no other keyboard was created since";
    auto& third = AddTo<UIKeyboard>(GetScene(), "third");
    EXPECT_EQ(UIKeyboard::Instance().Get(), &third);
}

TEST_F(InstancesTest, EveryPopupViewCreatedTakesOverFromTheOneBefore) {
    auto& older = AddTo<UIResultPopupView>(GetScene(), "older");
    auto& newer = AddTo<UIResultPopupView>(GetScene(), "newer");
    // The static calls act on the view created last, which is why older stays hidden throughout.
    UIResultPopupView::Show(true);
    EXPECT_TRUE(newer.Shown());
    EXPECT_FALSE(older.Shown());
    UIResultPopupView::Hide();
    EXPECT_FALSE(newer.Shown());
    UIResultPopupView::Reopen();
    EXPECT_TRUE(newer.Shown());
    EXPECT_TRUE(UIResultPopupView::IsOpen());

    // With the current view destroyed the static calls have no target, so the Show(false) below
    // opens nothing.
    GetScene().DestroyImmediate(newer.Owner());
    EXPECT_FALSE(UIResultPopupView::IsOpen());
    UIResultPopupView::Show(false);
    EXPECT_FALSE(older.Shown()) << "the older view does not come back";
    EXPECT_FALSE(UIResultPopupView::IsOpen());
}

}  // namespace
