/*
 * Turns the save notice's layout into objects on the canvas: a holder, the chip inside it and the
 * label inside the chip. The label starts with an empty text; the component on the holder is
 * handed the chip and that text to work with.
 */
#include "game/scene/SaveNotice.h"

#include "engine/ui/Text.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/ui/UISaveNotice/UISaveNotice.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::SceneSetup {

SaveNoticeLayout LoadSaveNoticeLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
    SaveNoticeLayout layout;
    layout.notice = file.Place("SaveNotice");
    layout.label = file.PlaceText("Label");
    // Stays after the last read: an entry added to the layout must be read above this call.
    file.CheckAllRead();
    return layout;
}

void BuildSaveNotice(engine::Scene& scene, engine::Object& canvas, const SceneContent& content) {
    const SaveNoticeLayout& layout = content.saveNotice;
    const Style& style = content.style;
    // The holder fills the canvas and stays active, so that its component sees every save.
    engine::Object& holder = Filled(scene, &canvas, "SaveNoticeHolder");
    engine::Object& notice = Panel(scene, &holder, "SaveNotice", layout.notice);
    AddChip(notice, style.palette.danger, style);  // takes no touches: play goes on under it
    engine::Object& label = Panel(scene, &notice, "Label", layout.label.place);
    UI::UIutils::UITextPanel& text = AddTextPanel(label, u"", layout.label.fontSize, style);
    text.SetColor(style.palette.inverse);
    // Best fit may shrink the reason to 70% of its size: from 30 down to 21.
    text._text->SetBestFitMinSize(layout.label.fontSize * 0.7f);

    auto& component = holder.AddComponent<UI::UISaveNotice::UISaveNotice>();
    component._notice = notice;
    component._text = text;
}

}  // namespace tarvel::SceneSetup
