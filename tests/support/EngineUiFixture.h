#pragma once
// A canvas of the default size with helpers that place images and buttons at exact canvas pixels.

#include <map>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {

class EngineUiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = &GetScene().CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::RectTransform>();
    }

    /// An object whose rect spans [min, min + size] inside its parent's rect.
    engine::Object& Place(const std::string& name, engine::Object* parent, glm::vec2 min, glm::vec2 size) {
        engine::Object& object = GetScene().CreateObject(name, parent ? parent : canvas);
        object.AddComponent<engine::ui::RectTransform>().Place({0.0f, 0.0f}, size, min);
        return object;
    }
    /// A raycast image without a widget: an overlay.
    engine::Object& AddImage(const std::string& name, engine::Object* parent, glm::vec2 min, glm::vec2 size) {
        engine::Object& object = Place(name, parent, min, size);
        object.AddComponent<engine::ui::Image>();
        return object;
    }
    /// An image with a button that counts its clicks in `clicks[name]`.
    engine::ui::Button& AddButton(const std::string& name, engine::Object* parent, glm::vec2 min,
                                  glm::vec2 size) {
        engine::Object& object = AddImage(name, parent, min, size);
        auto& button = object.AddComponent<engine::ui::Button>();
        button.onClick += [this, name] { ++clicks[name]; };
        return button;
    }

    engine::ui::TouchResult Touch(glm::vec2 point) { return engine::ui::Pointer::Touch(GetScene(), point); }

    engine::Object* canvas = nullptr;
    std::map<std::string, int> clicks;
};

}  // namespace enginetest
