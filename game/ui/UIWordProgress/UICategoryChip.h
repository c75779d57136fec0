#pragma once
/// The chip above the hint that names the category of the battle's word ("Animal", "At home").
/// Hidden unless it is switched on, and hidden for a word whose pack names no categories, so that
/// by default the battle screen shows the word and its hint only.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI::UIWordProgress {

class UICategoryChip : public engine::Component {
public:
    /// The scene's chip, once built; empty before.
    static engine::Weak<UICategoryChip> Instance();

    // Scene references
    /// The chip's shape and label, shown and hidden as one.
    engine::Weak<engine::Object> _chip;
    engine::Weak<UIutils::UITextPanel> _label;

    /// Whether the chip is on at all (off unless set).
    void SetShown(bool shown);
    bool Shown() const { return _shown; }
    /// The category of the new battle's word (empty: none). The chip shows it while it is on and the
    /// category is not empty; while it is on, each new category is traced as
    /// {"kind":"category","category":...}.
    void SetCategory(std::u16string_view category);
    const std::u16string& Category() const { return _category; }

protected:
    void Awake() override;

private:
    void Refresh();

    bool _shown = false;
    std::u16string _category;
};

}  // namespace tarvel::UI::UIWordProgress
