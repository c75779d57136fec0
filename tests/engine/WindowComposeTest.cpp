// The composed frame on SDL's offscreen driver: the UI drawn again only where its graphics changed
// (or the 3D view did), over the kept 3D frame, comes out pixel for pixel as a whole frame drawn
// afresh, as labels change, shapes move, a popup fades, the caret blinks and the scene moves; a
// frame in which nothing changed composes nothing again. Composed straight into a drawable that
// keeps its pixels, it matches a whole frame as well.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/Font.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScenePass.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "support/EngineUiFixture.h"
#include "support/OffscreenWindow.h"

namespace {

using engine::render::Material;
using engine::render::Mesh;
using engine::render::MeshRenderer;
using engine::render::ScenePass;
using engine::render::UiBackdrop;
using engine::render::UiRenderer;

// Keeps one renderer and one 3D pass alive across frames, so that they can reuse what they drew
// before, and checks them against a renderer and pass made new for each comparison. Both draw the
// same scene at the same size with the same colours, so a differing byte means that something
// stale was kept.
class WindowComposeTest : public enginetest::EngineUiTest {
protected:
    // The renderer is built on the font, so the font is made first, and the teardown lets go of
    // them in the opposite order.
    void SetUp() override {
        EngineUiTest::SetUp();
        size = testing_support::OffscreenWindow().DrawableSize();
        font = std::make_unique<engine::Font>(engine::Font::FindFile());
        ui = std::make_unique<UiRenderer>(*font);
        ui->SetBackground(background, bars);
        pass = std::make_unique<ScenePass>();
    }
    void TearDown() override {
        pass.reset();
        ui.reset();
        font.reset();
        EngineUiTest::TearDown();
    }

    // Optional 3D content; the box pointer is null until this has run. The camera at (0, 5, 7)
    // looks along (0, -5, -7), straight at the origin. The ground is 0.2 thick around y -0.1, so
    // its top is at y 0, and the box, 0.6 high around y 0.3, stands on it.
    void AddArena() {
        engine::Object& camera = GetScene().CreateObject("Camera");
        camera.SetPosition({0, 5, 7});
        camera.SetRotation(engine::render::LookRotation(glm::vec3(0, -5, -7)));
        camera.AddComponent<engine::render::Camera>().SetOrthographicSize(2.5f);
        engine::Object& sun = GetScene().CreateObject("Sun");
        sun.SetRotation(engine::render::LookRotation(glm::normalize(glm::vec3(0.6f, -0.7f, 0.3f))));
        sun.AddComponent<engine::render::DirectionalLight>();
        AddBox("Ground", {0, -0.1f, 0}, {8, 0.2f, 8}, {0.6f, 0.6f, 0.6f});
        box = &AddBox("Box", {0.8f, 0.3f, 0}, glm::vec3(0.6f), {0.2f, 0.4f, 0.9f});
    }
    MeshRenderer& AddBox(const std::string& name, const glm::vec3& position, const glm::vec3& boxSize,
                         const glm::vec3& color) {
        engine::Object& object = GetScene().CreateObject(name);
        object.SetPosition(position);
        return object.AddComponent<MeshRenderer>(Mesh::Box(boxSize),
                                                 std::make_shared<Material>(glm::vec4(color, 1.0f)));
    }
    // Without a parent the label goes on the fixture's canvas. The outline paints beyond the
    // glyphs, so redrawing a changed label has to cover that margin too.
    engine::ui::Text& AddLabel(const std::string& name, engine::Object* parent, glm::vec2 min,
                               glm::vec2 labelSize, std::u16string text) {
        engine::Object& object = GetScene().CreateObject(name, parent ? parent : canvas);
        object.AddComponent<engine::ui::RectTransform>().Place({0.0f, 0.0f}, labelSize, min);
        auto& label = object.AddComponent<engine::ui::Text>();
        label.SetText(std::move(text));
        label.SetFontSize(56);
        label.SetColor({1, 1, 1, 1});
        label.SetOutline({3, {0, 0, 0, 1}});
        return label;
    }

    /// Composes a frame with the kept pass and renderer and reads it back.
    std::vector<std::uint8_t> Compose() {
        // The pixels are copied out before anything else draws, because DrawWhole goes into the
        // same drawable and replaces the picture.
        ui->Compose(GetScene(), *pass, size);
        return UiRenderer::ReadPixels(size);
    }
    /// The same frame composed whole, by a fresh 3D pass and a fresh renderer. (A frame drawn
    /// straight into the window may round a colour apart: GL draws into a window and into a target
    /// by different paths.)
    std::vector<std::uint8_t> DrawWhole() {
        // Neither object has a frame to reuse, so the picture owes nothing to earlier ones. The
        // share of 1 checked below guards that: a reference which was itself only partly drawn
        // would prove nothing.
        ScenePass whole;
        UiRenderer fresh(*font);
        fresh.SetBackground(background, bars);
        fresh.Compose(GetScene(), whole, size);
        EXPECT_EQ(fresh.LastComposed(), 1.0f);
        return UiRenderer::ReadPixels(size);
    }
    // Counts bytes and not pixels, so one wrong pixel can add several. Both pictures must have
    // been read at the same size, since only the length of the first is looked at.
    static int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        return differing;
    }

    glm::ivec2 size{0};
    // Kept as members so that DrawWhole can give its fresh renderer the same colours. A test that
    // changes one must update the member and call SetBackground on the kept renderer as well.
    engine::ui::Color background{0.2f, 0.5f, 0.3f, 1}, bars{0.1f, 0.1f, 0.1f, 1};
    std::unique_ptr<engine::Font> font;
    std::unique_ptr<UiRenderer> ui;
    std::unique_ptr<ScenePass> pass;
    MeshRenderer* box = nullptr;
};

TEST_F(WindowComposeTest, TheComposedFrameMatchesAWholeOneAcrossChanges) {
    AddArena();
    engine::Object& panel = AddImage("Panel", nullptr, {80, 120}, {400, 160});
    auto& panelImage = *panel.GetComponent<engine::ui::Image>();
    // The panel lets a fifth of what is behind it through, so a box moving beneath it changes the
    // panel's pixels although the panel itself stays as it was.
    panelImage.SetColor({0.9f, 0.7f, 0.2f, 0.8f});
    panelImage.SetCornerRadius(30);
    // The shadow reaches outside the panel's rectangle, so a move that cleared only the rectangle
    // would leave a trace of it behind.
    panelImage.SetShadow({{0, 10}, 12, {0, 0, 0, 0.5f}});
    engine::ui::Text& score = AddLabel("Score", nullptr, {600, 120}, {400, 100}, u"Score 10");
    engine::Object& popup = AddImage("Popup", nullptr, {200, 900}, {680, 300});
    popup.GetComponent<engine::ui::Image>()->SetColor({0.1f, 0.1f, 0.3f, 1});
    auto& fade = popup.AddComponent<engine::ui::CanvasGroup>();
    AddLabel("Message", &popup, {40, 100}, {600, 100}, u"Well played!");
    engine::Object& name = AddImage("Name", nullptr, {100, 1500}, {600, 100});
    name.GetComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.3f});
    auto& field = name.AddComponent<engine::ui::InputField>();
    field.SetTextComponent(AddLabel("NameText", &name, {0, 0}, {600, 100}, u""));
    // The field needs the focus both to accept the typing and to show a caret. Without a caret the
    // two blink entries would change nothing and fail the check that something was composed.
    field.Select();
    field.Type(u"Ann");
    engine::Time::SetTimeScale(0);  // the scene stands still but for what each change does

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool everything;  ///< expected to compose the whole frame again
    };
    // The changes add up and run in this order: the label over the backdrop, for one, needs the
    // camera already gone. The steps for the caret must still make it blink although the time
    // scale is 0. Each lambda works on this test's own objects by reference.
    const std::vector<Change> changes{
        {"nothing", [] {}, false},
        {"a label's text changes", [&] { score.SetText(u"Score 120"); }, false},
        {"a shape moves",
         [&] {
             // The move is only 30 across and 20 down, so the old and new places overlap; the
             // uncovered strip has to be restored as well as the new place drawn.
             panel.GetComponent<engine::ui::RectTransform>()->Place({0.0f, 0.0f}, {400, 160}, {110, 140});
         },
         false},
        {"the popup fades", [&] { fade.SetAlpha(0.5f); }, false},
        {"the popup fades out", [&] { fade.SetAlpha(0); }, false},
        {"the caret blinks off", [&] { Step(3, 0.2f); }, false},
        {"the caret blinks on", [&] { Step(3, 0.2f); }, false},
        {"the box moves under the panel",
         [&] {
             box->Owner().SetPosition({-1.2f, 0.3f, 0.4f});
         },
         false},
        {"the box and a label change at once",
         [&] {
             // The 3D view and the UI change in one frame here, so neither update may hide the
             // other.
             box->Owner().SetPosition({0.2f, 0.3f, -0.6f});
             score.SetText(u"Score 7");
         },
         false},
        {"the canvas's colour changes",
         [&] {
             // The member is changed first, as the fresh renderer in DrawWhole takes its colour
             // from there.
             background = {0.3f, 0.2f, 0.5f, 1};
             ui->SetBackground(background, bars);
         },
         true},
        {"the camera goes: the opaque backdrop", [&] { GetScene().Find("Camera")->SetActive(false); }, true},
        {"a label changes over the backdrop", [&] { score.SetText(u"Score 8"); }, false},
        {"the camera comes back", [&] { GetScene().Find("Camera", true)->SetActive(true); }, true},
    };
    const std::vector<std::uint8_t> first = Compose();
    EXPECT_EQ(ui->LastComposed(), 1.0f) << "the first frame is composed whole";
    EXPECT_EQ(Differing(first, DrawWhole()), 0) << "the first frame";
    for (const Change& change : changes) {
        change.apply();
        const std::vector<std::uint8_t> composed = Compose();
        // The part of the frame composed by the last call: 0 when it was only copied, 1 when all
        // of it was drawn again. The bound of 0.4 shows that a local change stays local.
        const float share = ui->LastComposed();
        EXPECT_EQ(Differing(composed, DrawWhole()), 0) << change.what;
        if (change.everything)
            EXPECT_EQ(share, 1.0f) << change.what;
        else
            EXPECT_LT(share, 0.4f) << change.what;
        if (std::string(change.what) == "nothing") {
            EXPECT_EQ(share, 0.0f) << "a still frame is only copied";
        } else {
            // Guards against an entry that has no effect: the pictures would then match without
            // anything having been tested.
            EXPECT_GT(share, 0.0f) << change.what << " is composed again";
        }
    }
}

TEST_F(WindowComposeTest, AStillFrameIsCopiedAgainIntoTheDrawableWhateverItHeld) {
    AddArena();
    AddLabel("Score", nullptr, {100, 100}, {600, 100}, u"Score 3");
    const std::vector<std::uint8_t> first = Compose();
    // The drawable's old contents count for nothing: the composed frame is kept on its own.
    ui->Draw(GetScene(), size, UiBackdrop::Opaque);
    // An assertion that stops the test: if the drawable still held the first picture, the checks
    // below would pass even with nothing copied into it.
    ASSERT_NE(Differing(first, UiRenderer::ReadPixels(size)), 0) << "the drawable holds another picture";
    const std::vector<std::uint8_t> again = Compose();
    // Equal pixels with a share of 0 show that the picture came back from the kept copy and was
    // not drawn again.
    EXPECT_EQ(ui->LastComposed(), 0.0f);
    EXPECT_EQ(Differing(first, again), 0);
}

/// A framebuffer of the window's size and colour format that keeps what is drawn into it, as a
/// window does whose swaps keep their pixels.
class KeptDrawable {
public:
    // Has to be called with the window's own framebuffer bound, because GL_BACK names an
    // attachment only there. It leaves that framebuffer bound again at the end.
    explicit KeptDrawable(glm::ivec2 size) {
        GLint alpha = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                              &alpha);
        glGenRenderbuffers(1, &_color);
        glBindRenderbuffer(GL_RENDERBUFFER, _color);
        // The storage follows the window's alpha bits, since pictures in this buffer are compared
        // byte for byte with ones drawn into the window, and a different format could read back
        // different alpha.
        glRenderbufferStorage(GL_RENDERBUFFER, alpha == 8 ? GL_RGBA8 : GL_RGB8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Needs the GL context still current, which holds for a local variable in a test, as it goes
    // before TearDown runs.
    ~KeptDrawable() {
        glDeleteFramebuffers(1, &_framebuffer);
        glDeleteRenderbuffers(1, &_color);
    }
    // A copy would hold the same GL names, and both destructors would delete them.
    KeptDrawable(const KeptDrawable&) = delete;
    KeptDrawable& operator=(const KeptDrawable&) = delete;
    GLuint Framebuffer() const { return _framebuffer; }

private:
    GLuint _framebuffer = 0, _color = 0;
};

TEST_F(WindowComposeTest, ADrawableThatKeepsItsPixelsIsComposedIntoAsAWholeFrameWouldBe) {
    AddArena();
    engine::ui::Text& score = AddLabel("Score", nullptr, {600, 120}, {400, 100}, u"Score 10");
    engine::Object& popup = AddImage("Popup", nullptr, {200, 900}, {680, 300});
    popup.GetComponent<engine::ui::Image>()->SetCornerRadius(30);
    auto& fade = popup.AddComponent<engine::ui::CanvasGroup>();
    engine::Time::SetTimeScale(0);
    KeptDrawable drawable(size);
    // Tells the renderer that its last picture is still in the drawable, so that it may update
    // just the changed parts there. That is true here only because the lambda below binds the same
    // framebuffer each time.
    ui->SetDrawableKeeps(true);
    // The pixels are read while the kept framebuffer is still bound. It is unbound afterwards so
    // that DrawWhole draws into the window and leaves the kept picture alone; otherwise the next
    // partial update would land on a correct whole frame and could hide a stale area.
    const auto compose = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, drawable.Framebuffer());
        ui->Compose(GetScene(), *pass, size);
        std::vector<std::uint8_t> pixels = UiRenderer::ReadPixels(size);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool everything;
    };
    // The first frame is part of the table here and must be composed whole, as the new framebuffer
    // holds nothing yet. The later entries build on one another as in the test above.
    const std::vector<Change> changes{
        {"the first frame", [] {}, true},
        {"nothing", [] {}, false},
        {"a label's text changes", [&] { score.SetText(u"Score 120"); }, false},
        {"the popup fades", [&] { fade.SetAlpha(0.5f); }, false},
        {"the box moves",
         [&] {
             box->Owner().SetPosition({-1.2f, 0.3f, 0.4f});
         },
         false},
        {"the camera goes: the opaque backdrop", [&] { GetScene().Find("Camera")->SetActive(false); }, true},
        {"the camera comes back", [&] { GetScene().Find("Camera", true)->SetActive(true); }, true},
    };
    for (const Change& change : changes) {
        change.apply();
        const std::vector<std::uint8_t> composed = compose();
        const float share = ui->LastComposed();
        EXPECT_EQ(Differing(composed, DrawWhole()), 0) << change.what;
        if (change.everything)
            EXPECT_EQ(share, 1.0f) << change.what;
        else
            EXPECT_LT(share, 0.4f) << change.what;
    }
    // Another framebuffer holds none of it: composed into, it gets a whole frame.
    ui->Compose(GetScene(), *pass, size);
    // The lambda left the window's framebuffer bound. What that holds was drawn by the fresh
    // renderers, so a partial update, although nothing in the scene has changed, would rest on
    // pixels this renderer did not put there.
    EXPECT_EQ(ui->LastComposed(), 1.0f) << "a drawable it has not composed into";
}

}  // namespace
