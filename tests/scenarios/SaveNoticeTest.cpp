// A failed save as a player meets it: a notice at the top of every screen says why, in words for a
// player, lets play go on under it (it takes no touch), holds its text at every reason's length,
// and goes away with the next save that goes through.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/Font.h"
#include "engine/platform/Text.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"
#include "game/scene/GameSession.h"
#include "scenarios/ScenarioSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::render::UiVertex;
using engine::ui::Rect;
using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::SaveManager;
using tarvel::SceneSetup::GameSession;

const engine::ui::Color MARKER{0.123f, 0.456f, 0.789f, 1.0f};

class SaveNoticeTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartGame(testing_support::PackOptions(DataDir(), "English", {"cat", "dog"}));
        Script("wait 1");
        notice = Session().Scene().Find("SaveNotice", true);
        ASSERT_NE(notice, nullptr);
        label = notice->FindChild("Label")->GetComponent<engine::ui::Text>();
    }

    /// A folder where the save file goes: every save fails, as root too.
    void BlockTheSaveFile() {
        fs::remove(DataDir() / "PlayerSave.save");
        fs::create_directories(DataDir() / "PlayerSave.save" / "inside");
    }
    void UnblockTheSaveFile() { fs::remove_all(DataDir() / "PlayerSave.save"); }

    static Rect Drawn(const engine::Object& object) {
        engine::ui::LayoutPass(object.GetScene());
        return engine::ui::CanvasTransformOf(object).Bounds(
            object.GetComponent<engine::ui::RectTransform>()->WorldRect());
    }

    /// The bounds of the label's glyphs as the UI pass draws them at `scale`.
    Rect GlyphBounds(float scale) {
        const engine::ui::Color color = label->GetColor();
        label->SetColor(MARKER);
        engine::ui::LayoutPass(Session().Scene());
        batch.Build(Session().Scene(), scale);
        label->SetColor(color);
        Rect bounds{glm::vec2(std::numeric_limits<float>::max()),
                    glm::vec2(std::numeric_limits<float>::lowest())};
        for (const UiVertex& vertex : batch.Vertices())
            if (static_cast<int>(vertex.style.y) == UiVertex::GLYPH &&
                glm::all(glm::lessThan(glm::abs(vertex.color - glm::vec4(MARKER)), glm::vec4(1e-4f)))) {
                bounds.min = glm::min(bounds.min, vertex.position);
                bounds.max = glm::max(bounds.max, vertex.position);
            }
        return bounds;
    }

    engine::Object* notice = nullptr;
    engine::ui::Text* label = nullptr;
    engine::Font font{engine::Font::FindFile()};
    engine::render::GlyphAtlas atlas{font};
    engine::render::UiBatch batch{atlas};
};

TEST_F(SaveNoticeTest, AFailedSaveIsShownWhilePlayGoesOnUntilASaveGoesThrough) {
    EXPECT_FALSE(notice->ActiveInHierarchy()) << "nothing to tell while saves go through";

    BlockTheSaveFile();
    Script("click PlayerNameField\ntype A\nwait 0.1");  // every letter typed is saved
    ASSERT_TRUE(notice->ActiveInHierarchy());
    EXPECT_EQ(engine::text::ToUtf8(label->GetText()),
              "Progress not saved: a folder stands in the save file's place");
    // It takes no touch: everything under it still can.
    std::vector<const engine::Object*> pending{notice};
    while (!pending.empty()) {
        const engine::Object* object = pending.back();
        pending.pop_back();
        for (const engine::Object* child : object->Children()) pending.push_back(child);
        if (const auto* graphic = object->GetComponent<engine::ui::Graphic>()) {
            EXPECT_FALSE(graphic->RaycastTarget()) << object->Name();
        }
    }

    // Play goes on, and the notice stays over the battle while the saves keep failing.
    Script("press-enter\nclick PlayButton\nwait 2.5");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Battle);
    EXPECT_TRUE(notice->ActiveInHierarchy());

    // The next save tries again; once it goes through, the notice goes and the record is whole.
    UnblockTheSaveFile();
    Script("click BackToMenuButton\nwait 1.5\nclick PlayerNameField\ntype B\nwait 0.1\npress-enter");
    EXPECT_FALSE(notice->ActiveInHierarchy());
    const PlayerSaveFile::ReadResult read = PlayerSaveFile::Read((DataDir() / "PlayerSave.save").string());
    ASSERT_EQ(read.outcome, PlayerSaveFile::Outcome::Read) << read.error;
    EXPECT_TRUE(read.save == SaveManager::Instance().PlayerSave) << "the record in memory, whole";
    EXPECT_EQ(read.save.StoredPlayerName(), u"B");
}

TEST_F(SaveNoticeTest, EveryReasonFitsTheNoticeClearOfTheButtonsAtTheTop) {
    BlockTheSaveFile();
    Script("click PlayerNameField\ntype A\nwait 0.1\npress-enter");
    ASSERT_TRUE(notice->ActiveInHierarchy());
    const Rect chip = Drawn(*notice);
    const Rect box = Drawn(label->Owner());
    for (const int code : {ENOSPC, EACCES, EROFS, EISDIR, ENOENT, EFBIG, EIO, 0}) {
        const std::string text = SaveManager::NoticeFor(code);
        label->SetText(engine::text::ToUtf16(text));
        for (const float scale : {0.5f, 1.0f}) {
            const Rect glyphs = GlyphBounds(scale);
            EXPECT_TRUE(glyphs.min.x >= box.min.x - 1 && glyphs.max.x <= box.max.x + 1 &&
                        glyphs.min.y >= box.min.y - 1 && glyphs.max.y <= box.max.y + 1)
                << text << " at scale " << scale;
        }
    }
    EXPECT_TRUE(box.min.x >= chip.min.x && box.max.x <= chip.max.x && box.min.y >= chip.min.y &&
                box.max.y <= chip.max.y);
    EXPECT_TRUE(chip.min.x >= 0 && chip.min.y >= 0 && chip.max.x <= 1080 && chip.max.y <= 1920);
    // The buttons in the top left corner of the battle and the selector, and the debug panel.
    for (const char* name : {"BackToMenuButton", "CloseSelectorButton", "DebugPanel"}) {
        const Rect other = Drawn(*Session().Scene().Find(name, true));
        EXPECT_TRUE(other.max.x <= chip.min.x || other.min.x >= chip.max.x || other.max.y <= chip.min.y ||
                    other.min.y >= chip.max.y)
            << name;
    }
}

}  // namespace
