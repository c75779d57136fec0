// Widgets driven through the pointer: grid layout of pressable cells, input fields (focus, typing,
// notifications) and sliders set by where the touch lands.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/Text.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineUiFixture.h"

namespace enginetest {
namespace {

using Lines = std::vector<std::string>;

// The comparisons are strict, so rectangles that only share an edge do not overlap: spans of 0 to
// 10 and 10 to 20 fail on 10 < 10.
bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The slack of a thousandth of a unit absorbs the float rounding that scaling and centring leave,
// so a cell flush with the grid's edge still counts as inside.
bool Within(const engine::ui::Rect& inner, const engine::ui::Rect& outer) {
    const float e = 1e-3f;
    return inner.min.x >= outer.min.x - e && inner.min.y >= outer.min.y - e &&
           inner.max.x <= outer.max.x + e && inner.max.y <= outer.max.y + e;
}

// One parameter set: how many buttons go in, the column count asked for and the size of the grid's
// rectangle. The columns may outnumber the cells, which leaves a single short row.
struct GridCase {
    int cells;
    int columns;
    glm::vec2 area;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of GridCase; without it a failing case is shown as raw bytes.
void PrintTo(const GridCase& c, std::ostream* out) {
    *out << c.cells << " cells in " << c.columns << " columns, area " << c.area.x << "x" << c.area.y;
}

// Serves both TEST_P and TEST_F. Only the TEST_P body may call GetParam, since the plain tests run
// without a parameter.
class EngineGridTest : public EngineUiTest, public ::testing::WithParamInterface<GridCase> {
protected:
    // Every grid starts at (40, 300) with cells of 100 by 120 and gaps of 10 and 20. The expected
    // numbers in the tests below are worked out from these, so a change here moves them too.
    engine::ui::GridLayout& MakeGrid(glm::vec2 area, int columns) {
        engine::Object& grid = Place("Grid", nullptr, {40, 300}, area);
        auto& layout = grid.AddComponent<engine::ui::GridLayout>();
        layout.columns = columns;
        layout.cellSize = {100, 120};
        layout.spacing = {10, 20};
        return layout;
    }
};

// Cells come out in reading order, inside the grid, apart from each other, every row centred, keeping
// their aspect; and a touch at each cell's centre presses that cell (the pointer lays out first).
TEST_P(EngineGridTest, ArrangesPressableCellsWithoutOverlap) {
    const GridCase c = GetParam();
    engine::ui::GridLayout& grid = MakeGrid(c.area, c.columns);
    std::vector<engine::ui::Button*> buttons;
    // All the buttons start as 10 by 10 squares at the same corner, so the touches below can tell
    // them apart only once a layout has spread them out.
    for (int i = 0; i < c.cells; ++i)
        buttons.push_back(&AddButton("Cell" + std::to_string(i), &grid.Owner(), {0, 0}, {10, 10}));

    for (int i = 0; i < c.cells; ++i) {
        SCOPED_TRACE(i);
        // Nothing has arranged the grid before the first of these touches. The rectangles read
        // further down rely on the layout that touching brings about.
        const engine::ui::TouchResult result = engine::ui::Pointer::TouchCenterOf(buttons[i]->Owner());
        EXPECT_EQ(result.widget, buttons[i]) << result.refusal;
    }
    // Exactly one click each: a touch that also reached a neighbour would push some count to 2.
    for (int i = 0; i < c.cells; ++i) EXPECT_EQ(clicks["Cell" + std::to_string(i)], 1);

    const engine::ui::Rect area = grid.GetComponent<engine::ui::RectTransform>()->WorldRect();
    std::vector<engine::ui::Rect> rects;
    for (auto* button : buttons)
        rects.push_back(button->GetComponent<engine::ui::RectTransform>()->WorldRect());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Within(rects[i], area));
        // The shape is compared and not the size, because a crowded grid scales its cells down
        // while width to height must stay 100 to 120.
        EXPECT_NEAR(rects[i].Size().x / rects[i].Size().y, 100.0f / 120.0f, 1e-4f);
        for (std::size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(Overlap(rects[i], rects[j])) << j;
        // With 4 columns, cell 5 gives 5 % 4 = 1 and is compared with cell 4 on its left, while
        // cell 4 gives 0 and so opens a new row.
        if (i % c.columns != 0) {  // same row as the one before, to its right
            EXPECT_FLOAT_EQ(rects[i].min.y, rects[i - 1].min.y);
            EXPECT_GT(rects[i].min.x, rects[i - 1].max.x);
        } else if (i > 0) {  // a new row, below
            // Canvas y grows downwards, so a lower row has the larger y. Cell i - 1 is the last of
            // the row above and stands for that whole row, whose cells share one top.
            EXPECT_GT(rects[i].min.y, rects[i - 1].max.y);
        }
    }
    // Each row centred across, the whole block centred down.
    for (std::size_t first = 0; first < rects.size(); first += c.columns) {
        // The minimum takes care of a short last row: 7 cells in 3 columns reach first = 6, where
        // min(7, 9) - 1 = 6, so the lone cell is its own first and last and must sit in the
        // middle.
        const std::size_t last = std::min(rects.size(), first + c.columns) - 1;
        EXPECT_NEAR(rects[first].min.x - area.min.x, area.max.x - rects[last].max.x, 1e-3f)
            << "row at " << first;
    }
    // The first cell lies in the top row and the last one in the bottom row, so these two margins
    // are those of the whole block.
    EXPECT_NEAR(rects.front().min.y - area.min.y, area.max.y - rects.back().max.y, 1e-3f);
}

// At their own size 12 cells in 4 columns take 430 by 400 and fit. 33 cells in 11 columns need 11
// * 100 + 10 * 10 = 1200 across where 1000 is given, and 40 in 8 columns need 870 by 680 in an
// area of 500 by 300, so that case is short of room both ways.
INSTANTIATE_TEST_SUITE_P(Grids, EngineGridTest,
                         ::testing::Values(GridCase{1, 1, {300, 300}}, GridCase{5, 10, {1000, 400}},
                                           GridCase{12, 4, {1000, 800}}, GridCase{7, 3, {600, 600}},
                                           GridCase{33, 11, {1000, 400}},  // must shrink to fit
                                           GridCase{40, 8, {500, 300}}));

TEST_F(EngineGridTest, CellsFitTheRectAtTheirOwnSizeWhenThereIsRoom) {
    engine::ui::GridLayout& grid = MakeGrid({1000, 800}, 3);
    auto& cell = AddButton("Cell", &grid.Owner(), {0, 0}, {10, 10});
    // Arrange lays out this one grid directly, with neither a touch nor a pass over the scene.
    grid.Arrange();
    // The cell takes the grid's cell size in place of its own 10 by 10, and is not stretched to
    // fill the spare room.
    EXPECT_EQ(cell.GetComponent<engine::ui::RectTransform>()->WorldRect().Size(), glm::vec2(100, 120));
}

TEST_F(EngineGridTest, InactiveChildrenTakeNoPlace) {
    engine::ui::GridLayout& grid = MakeGrid({1000, 400}, 10);
    auto& a = AddButton("A", &grid.Owner(), {0, 0}, {10, 10});
    auto& hidden = AddButton("Hidden", &grid.Owner(), {0, 0}, {10, 10});
    auto& b = AddButton("B", &grid.Owner(), {0, 0}, {10, 10});
    // The hidden button was created between the other two. Were its place kept, the gap between A
    // and B would be 10 + 100 + 10 = 120 and not 10.
    hidden.Owner().SetActive(false);
    engine::ui::LayoutPass(GetScene());
    // At full size the pair is 100 + 10 + 100 = 210 wide around the grid's centre at x 540, so A
    // spans 435 to 535 and B 545 to 645.
    const engine::ui::Rect ra = a.GetComponent<engine::ui::RectTransform>()->WorldRect();
    const engine::ui::Rect rb = b.GetComponent<engine::ui::RectTransform>()->WorldRect();
    EXPECT_FLOAT_EQ(rb.min.x - ra.max.x, 10.0f);              // next to each other, one gap apart
    EXPECT_FLOAT_EQ((ra.min.x + rb.max.x) / 2, 40 + 500.0f);  // the pair centred
}

TEST_F(EngineGridTest, OuterGridsAreArrangedBeforeTheGridsInside) {
    engine::ui::GridLayout& outer = MakeGrid({1000, 400}, 2);
    // Two cells of 480 with a gap of 10 take 970 of the 1000 across, and 380 fits in 400, so each
    // inner grid is given its full 480 by 380.
    outer.cellSize = {480, 380};
    std::vector<engine::ui::Button*> keys;
    for (const char* row : {"RowA", "RowB"}) {
        engine::Object& inner = Place(row, &outer.Owner(), {0, 0}, {50, 50});  // tiny until laid out
        // Only the columns are set here. The 100 by 100 expected at the end is the component's
        // default cell size.
        auto& layout = inner.AddComponent<engine::ui::GridLayout>();
        layout.columns = 3;
        for (int i = 0; i < 3; ++i)
            keys.push_back(&AddButton(std::string(row) + std::to_string(i), &inner, {0, 0}, {10, 10}));
    }
    // A single pass has to settle both levels. An inner grid arranged while still 50 by 50 would
    // have to squeeze its three cells, and they would miss the full size checked below.
    engine::ui::LayoutPass(GetScene());
    for (auto* key : keys) {
        const engine::ui::Rect rect = key->GetComponent<engine::ui::RectTransform>()->WorldRect();
        // The key's parent is the inner grid, so each key is held against its own row and not
        // against the outer grid.
        const engine::ui::Rect row =
            key->Owner().Parent()->GetComponent<engine::ui::RectTransform>()->WorldRect();
        EXPECT_TRUE(Within(rect, row)) << key->Owner().Name();
        EXPECT_EQ(rect.Size(), glm::vec2(100, 100)) << key->Owner().Name();  // room enough: full size
    }
}

/// Two fields and a button on a canvas, with every field notification written to the journal.
class EngineInputFieldTest : public EngineUiTest {
protected:
    // The base fixture is set up first, since the fields and the button are placed through its
    // helpers.
    void SetUp() override {
        EngineUiTest::SetUp();
        name = &AddField("Name", {100, 100});
        other = &AddField("Other", {100, 300});
        AddButton("Ok", nullptr, {100, 500}, {300, 100});
    }

    // The listeners are attached once the field exists, and each writes one line of the form
    // label.event:text, such as Name.value:ab. The tests compare these lines to check the order of
    // events as well as the text each one carried.
    engine::ui::InputField& AddField(const std::string& label, glm::vec2 min) {
        engine::Object& object = AddImage(label, nullptr, min, {600, 100});
        auto& field = object.AddComponent<engine::ui::InputField>();
        // Builds one listener per event. The label is copied because the reference ends with this
        // call while the listener lives on; the event name stays a bare pointer, which is fine
        // only for string literals such as those passed below.
        const auto note = [this, label](const char* what) {
            return [this, label, what](const std::u16string& text) {
                journal.Add(label + "." + what + ":" + engine::text::ToUtf8(text));
            };
        };
        field.onSelect += note("select");
        field.onValueChanged += note("value");
        field.onSubmit += note("submit");
        field.onDeselect += note("deselect");
        return field;
    }

    // The first two points are the centres of the fields, which span x 100 to 700 and y 100 to 200
    // or 300 to 400. The third lies inside the button, and the last is clear of all three.
    static constexpr glm::vec2 kOnName{400, 150};
    static constexpr glm::vec2 kOnOther{400, 350};
    static constexpr glm::vec2 kOnOk{200, 550};
    static constexpr glm::vec2 kOnNothing{900, 1500};

    // Borrowed pointers: the components belong to objects in the scene, so a pointer must not be
    // followed once its object is destroyed.
    engine::ui::InputField* name = nullptr;
    engine::ui::InputField* other = nullptr;
};

TEST_F(EngineInputFieldTest, TouchTypeDeleteAndSubmit) {
    EXPECT_EQ(Touch(kOnName).widget, name);
    EXPECT_TRUE(name->IsFocused());
    EXPECT_EQ(engine::ui::InputField::Focused(), name);
    // One call with three characters raises three value events, each with the text as it stood
    // after that character.
    name->Type(u"Ёж!");
    name->Backspace();
    // Submitting also gives up the focus, so the submit line is followed by a deselect line with
    // the same text.
    name->Submit();
    EXPECT_EQ(journal.Take(), (Lines{"Name.select:", "Name.value:Ё", "Name.value:Ёж", "Name.value:Ёж!",
                                     "Name.value:Ёж", "Name.submit:Ёж", "Name.deselect:Ёж"}));
    EXPECT_FALSE(name->IsFocused());
    EXPECT_EQ(engine::ui::InputField::Focused(), nullptr);
    EXPECT_EQ(name->GetText(), u"Ёж");
}

TEST_F(EngineInputFieldTest, KeysReachOnlyTheFocusedField) {
    // Without the focus these three calls change nothing and notify nobody, so the only line
    // expected is the one from the touch after them.
    name->Type(u"x");
    name->Backspace();
    name->Submit();
    Touch(kOnName);
    name->Backspace();  // nothing to delete
    EXPECT_EQ(journal.Take(), (Lines{"Name.select:"}));
    EXPECT_EQ(name->GetText(), u"");
}

TEST_F(EngineInputFieldTest, TouchingElsewhereTakesTheFocus) {
    struct Where {
        const char* what;
        glm::vec2 point;
        Lines hooks;
    };
    // Each row gives the lines one touch must add while Name holds the focus and the text ab. The
    // old field is deselected before the new one is selected, and touching the focused field again
    // adds nothing.
    const std::vector<Where> places{
        {"nothing there", kOnNothing, {"Name.deselect:ab"}},
        {"a button", kOnOk, {"Name.deselect:ab"}},
        {"the other field", kOnOther, {"Name.deselect:ab", "Other.select:"}},
        {"the field itself", kOnName, {}},
    };
    for (const Where& where : places) {
        SCOPED_TRACE(where.what);
        // The row that touches the other field leaves the focus there. Dropping it lets the next
        // round start with no field focused.
        if (other->IsFocused())
            other->Deselect();
        name->SetTextWithoutNotify(u"ab");
        Touch(kOnName);
        // Take hands over the lines and empties the journal, so the events of this preparation do
        // not count towards the touch under test.
        journal.Take();
        Touch(where.point);
        EXPECT_EQ(journal.Take(), where.hooks);
    }
    // The touch that ended the focus was still delivered to the button, and only one row lands on
    // it.
    EXPECT_EQ(clicks["Ok"], 1);
}

TEST_F(EngineInputFieldTest, FieldThatCannotBeSelectedStillTakesTheFocusAway) {
    // A field that cannot be interacted with reports no widget and gets no select line, yet the
    // touch on it still ends the focus of Name.
    other->SetInteractable(false);
    Touch(kOnName);
    const engine::ui::TouchResult result = Touch(kOnOther);
    EXPECT_EQ(result.widget, nullptr);
    EXPECT_EQ(journal.Take(), (Lines{"Name.select:", "Name.deselect:"}));
    EXPECT_EQ(engine::ui::InputField::Focused(), nullptr);
}

TEST_F(EngineInputFieldTest, SettingTextFromCodeNotifiesOnlyWhenAsked) {
    name->SetTextWithoutNotify(u"Иван");
    EXPECT_EQ(name->GetText(), u"Иван");
    // Lines looks at the journal without emptying it, unlike Take.
    EXPECT_TRUE(journal.Lines().empty());
    name->SetText(u"Иван");  // unchanged
    name->SetText(u"Пётр");
    EXPECT_EQ(journal.Take(), (Lines{"Name.value:Пётр"}));
}

TEST_F(EngineInputFieldTest, CharacterLimitHoldsForTypingAndSetting) {
    // Setting six characters keeps the first three, and the event carries the cut text abc and not
    // what was passed in.
    name->SetCharacterLimit(3);
    name->SetText(u"abcdef");
    EXPECT_EQ(name->GetText(), u"abc");
    name->SetTextWithoutNotify(u"a");
    name->Select();
    // Selecting marks the whole text, so without this the first typed letter would replace the a.
    // From the end, b and c fill the limit of 3, and d and e are refused without an event.
    name->PlaceCaretAtEnd();
    name->Type(u"bcde");
    EXPECT_EQ(name->GetText(), u"abc");
    EXPECT_EQ(journal.Take(), (Lines{"Name.value:abc", "Name.select:a", "Name.value:ab", "Name.value:abc"}));
}

TEST_F(EngineInputFieldTest, TypingAndDeletingTakeWholeCharacters) {
    // A limit of 0 leaves the length open. The notified lines are the value events of the whole
    // case, in order.
    struct Case {
        const char* what;
        std::size_t limit;
        std::vector<std::u16string> typed;  // one Type each; u"\b" a backspace
        Lines notified;
    };
    // The limit counts UTF-16 units, not characters: after eleven letters an emoji of two units
    // would make 13, over 12, so it is refused whole. The family is four emoji of two units each
    // and three joiners, 11 units that arrive in one event and go with one backspace. An accent
    // sent in a later call cannot wait for its letter, so that case has two events.
    const Case cases[] = {
        {"an emoji is one notification", 0, {u"a\U0001F600"}, {"Name.value:a", "Name.value:a\U0001F600"}},
        {"an emoji that would cross the limit stays out whole",
         12,
         {u"aaaaaaaaaa", u"a\U0001F600"},
         {"Name.value:a", "Name.value:aa", "Name.value:aaa", "Name.value:aaaa", "Name.value:aaaaa",
          "Name.value:aaaaaa", "Name.value:aaaaaaa", "Name.value:aaaaaaaa", "Name.value:aaaaaaaaa",
          "Name.value:aaaaaaaaaa", "Name.value:aaaaaaaaaaa"}},
        {"a skin tone joins its emoji",
         0,
         {u"\U0001F44D\U0001F3FD!"},
         {"Name.value:\U0001F44D\U0001F3FD", "Name.value:\U0001F44D\U0001F3FD!"}},
        {"a flag is two letters",
         0,
         {u"\U0001F1F7\U0001F1FA\U0001F1FA"},
         {"Name.value:\U0001F1F7\U0001F1FA", "Name.value:\U0001F1F7\U0001F1FA\U0001F1FA"}},
        {"an accent in the same text joins its letter",
         0,
         {u"e\u0301x"},
         {"Name.value:e\u0301", "Name.value:e\u0301x"}},
        {"an accent typed after its letter completes it",
         0,
         {u"e", u"\u0301"},
         {"Name.value:e", "Name.value:e\u0301"}},
        {"a backspace deletes an emoji with its skin tone",
         0,
         {u"a\U0001F44D\U0001F3FD", u"\b"},
         {"Name.value:a", "Name.value:a\U0001F44D\U0001F3FD", "Name.value:a"}},
        {"a backspace deletes a letter with its accent",
         0,
         {u"ae\u0301", u"\b"},
         {"Name.value:a", "Name.value:ae\u0301", "Name.value:a"}},
        {"a family of four joined emoji is one",
         0,
         {u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", u"\b"},
         {"Name.value:\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", "Name.value:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        name->SetTextWithoutNotify(u"");
        // The field is shared by all the cases, so text and limit are set anew each time;
        // otherwise the limit of 12 would carry over.
        name->SetCharacterLimit(c.limit);
        Touch(kOnName);
        journal.Take();
        // The backspace mark is only this table's notation: it is turned into a Backspace call and
        // is not passed to Type.
        for (const std::u16string& typed : c.typed)
            if (typed == u"\b")
                name->Backspace();
            else
                name->Type(typed);
        EXPECT_EQ(journal.Take(), c.notified);
        // Ending the focus makes the next round's touch a fresh selection. The deselect line
        // written here is thrown away by the Take near the start of that round.
        name->Deselect();
    }
}

TEST_F(EngineInputFieldTest, SettingPastTheLimitCutsBetweenCharacters) {
    // The emoji would bring ab to 4 units, so it is dropped whole. In the second text the e and
    // its two accents are 3 units, which after the a make 4, so only the a stays.
    name->SetCharacterLimit(3);
    name->SetText(u"ab\U0001F600");
    EXPECT_EQ(name->GetText(), u"ab") << "half an emoji is not kept";
    name->SetText(u"ae\u0301\u0302x");
    EXPECT_EQ(name->GetText(), u"a") << "a letter goes with all its accents";
}

TEST_F(EngineInputFieldTest, TheFocusSelectsTheWholeTextSoThatTypingReplacesIt) {
    struct Case {
        const char* edit;
        std::u16string shown;
        Lines notified;
    };
    // The first edit acts on the whole selected text: J replaces Player#1 and o is then added to
    // it, while one backspace clears everything in one event. Starting a composition also removes
    // the selected text, but the letter being composed is not part of the field's text, which is
    // therefore empty.
    const Case cases[] = {
        {"type", u"Jo", {"Name.value:J", "Name.value:Jo"}},
        {"backspace", u"", {"Name.value:"}},
        {"compose", u"", {"Name.value:"}},
        {"caret at end, then type", u"Player#1J", {"Name.value:Player#1J"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        name->SetTextWithoutNotify(u"Player#1");
        name->Select();
        EXPECT_TRUE(name->AllSelected());
        journal.Take();
        // Copied into a string so that == compares the characters and not the pointers.
        const std::string edit = c.edit;
        if (edit == "type") {
            name->Type(u"Jo");
        } else if (edit == "backspace") {
            name->Backspace();
            name->Backspace();  // nothing left to delete: no notification
        } else if (edit == "compose") {
            name->SetComposition(u"й");
        } else {
            name->PlaceCaretAtEnd();
            name->Type(u"J");
        }
        EXPECT_EQ(name->GetText(), c.shown);
        EXPECT_FALSE(name->AllSelected()) << "an edit ends the selection";
        EXPECT_EQ(journal.Take(), c.notified);
        name->Deselect();
        // Drops the deselect line, so that it does not run into the next case.
        journal.Take();
    }
}

TEST_F(EngineInputFieldTest, FocusedFieldThatGoesAwayLetsTheFocusGo) {
    name->Select();
    name->Owner().SetActive(false);
    EXPECT_EQ(journal.Take(), (Lines{"Name.select:", "Name.deselect:"}));
    EXPECT_EQ(engine::ui::InputField::Focused(), nullptr);

    // Being active again does not give the focus back: a Name.select line would otherwise show up
    // in the last check.
    name->Owner().SetActive(true);
    other->Select();
    // The deselect event is raised while the object is being destroyed. From here on the pointer
    // is dead, so the focus is asked for through the static call.
    GetScene().DestroyImmediate(other->Owner());
    EXPECT_EQ(engine::ui::InputField::Focused(), nullptr);
    EXPECT_EQ(journal.Take(), (Lines{"Other.select:", "Other.deselect:"}));
}

TEST_F(EngineInputFieldTest, LabelShowsTheTextAndTheCompositionWhichIsNotPartOfIt) {
    engine::Object& labelObject = Place("Text", &name->Owner(), {0, 0}, {600, 100});
    auto& label = labelObject.AddComponent<engine::ui::Text>();
    name->SetTextWithoutNotify(u"Ив");
    // Attaching a label shows the text the field already holds, without waiting for a change.
    name->SetTextComponent(label);
    EXPECT_EQ(label.GetText(), u"Ив");

    name->SetComposition(u"ан");  // nothing is composed in a field without the focus
    EXPECT_EQ(label.GetText(), u"Ив");
    name->Select();
    name->PlaceCaretAtEnd();
    journal.Take();
    name->SetComposition(u"ан");
    EXPECT_EQ(label.GetText(), u"Иван");
    EXPECT_EQ(name->GetText(), u"Ив");
    EXPECT_TRUE(journal.Lines().empty()) << "a composition is no change of the text";
    // Committing ends the composition and types its letters as usual, so each of the two raises
    // its own value event.
    name->Type(u"ан");  // the input method commits
    EXPECT_EQ(name->Composition(), u"");
    EXPECT_EQ(label.GetText(), u"Иван");
    // The dropped letters were never in the text: there is no value event for them, and the
    // deselect line carries only what had been committed.
    name->SetComposition(u"ов");
    name->Deselect();  // a composition under way is dropped
    EXPECT_EQ(label.GetText(), u"Иван");
    EXPECT_EQ(journal.Take(), (Lines{"Name.value:Ива", "Name.value:Иван", "Name.deselect:Иван"}));

    // The label follows text set from code too, even while the field is without the focus.
    name->SetText(u"Ёж");
    EXPECT_EQ(label.GetText(), u"Ёж");
    name->Select();
    name->PlaceCaretAtEnd();
    name->Type(u"\U0001F600");  // a character outside the basic plane: two units, one Backspace
    name->Backspace();
    EXPECT_EQ(name->GetText(), u"Ёж");
    EXPECT_EQ(label.GetText(), u"Ёж");
}

class EngineSliderTest : public EngineUiTest {
protected:
    // The slider spans x 100 to 500, so a touch gives 10 + 10 * (x - 100) / 400. The listener is
    // added after the range is set, so that nothing this preparation does to the value is
    // recorded.
    void SetUp() override {
        EngineUiTest::SetUp();
        engine::Object& object = AddImage("Volume", nullptr, {100, 800}, {400, 60});
        slider = &object.AddComponent<engine::ui::Slider>();
        slider->SetRange(10, 20);
        slider->onValueChanged += [this](float value) { values.push_back(value); };
    }
    engine::ui::Slider* slider = nullptr;
    std::vector<float> values;
};

TEST_F(EngineSliderTest, TouchSetsTheValueByWhereItLands) {
    struct Case {
        float x;
        float value;
    };
    // The ends of the widget give the ends of the range. A touch at x 200 is a quarter of the way
    // along, 12.5, and one at 450 is 350 / 400 = 0.875 of it, 18.75.
    for (const Case& c : {Case{300, 15}, Case{100, 10}, Case{500, 20}, Case{200, 12.5f}, Case{450, 18.75f}}) {
        const engine::ui::TouchResult result = Touch({c.x, 830});
        EXPECT_EQ(result.widget, slider);
        EXPECT_FLOAT_EQ(slider->Value(), c.value) << "at x " << c.x;
    }
    EXPECT_EQ(values, (std::vector<float>{15, 10, 20, 12.5f, 18.75f}));
    // The height differs from the earlier touches, 810 against 830, but only x decides the value.
    Touch({450, 810});  // the same value again: no event
    EXPECT_EQ(values.size(), 5u);
}

TEST_F(EngineSliderTest, SettersClampAndOnlyOneNotifies) {
    // 100 is brought down to 20 before listeners hear of it, so the one recorded event carries 20
    // and not the number asked for.
    slider->SetValue(100);
    EXPECT_FLOAT_EQ(slider->Value(), 20);
    slider->SetValueWithoutNotify(-5);
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    slider->SetValue(10);  // unchanged
    EXPECT_EQ(values, (std::vector<float>{20}));

    slider->SetValueWithoutNotify(18);
    slider->SetRange(0, 5);  // the value comes into the new range
    EXPECT_FLOAT_EQ(slider->Value(), 5);
    slider->SetRange(3, 1);  // an upside-down range collapses to its minimum
    EXPECT_FLOAT_EQ(slider->MinValue(), 3);
    EXPECT_FLOAT_EQ(slider->MaxValue(), 3);
    EXPECT_FLOAT_EQ(slider->Value(), 3);
}

TEST_F(EngineSliderTest, NudgeStepsToTheNextWholeStepAndStopsAtTheEnds) {
    struct Case {
        float from;
        int direction;
        float to;
    };
    // Range 10..20, a step of a tenth (1): from a step, to the next; from between two, to the
    // nearer one in that direction; never past an end.
    for (const Case& c : {Case{10, 1, 11}, Case{15, -1, 14}, Case{12.5f, 1, 13}, Case{12.5f, -1, 12},
                          Case{19.6f, 1, 20}, Case{20, 1, 20}, Case{10, -1, 10}}) {
        // Set silently, so that the recorded values come from the nudges alone: seven nudges, of
        // which the two at an end raise no event, leave five.
        slider->SetValueWithoutNotify(c.from);
        slider->Nudge(c.direction);
        EXPECT_FLOAT_EQ(slider->Value(), c.to) << c.from << " nudged " << c.direction;
    }
    EXPECT_EQ(values, (std::vector<float>{11, 14, 13, 12, 20})) << "a nudge at an end changes nothing";
    // A step that is set replaces the tenth of the range, which would have led from 10 to 11.
    slider->SetStep(2.5f);
    slider->SetValueWithoutNotify(10);
    slider->Nudge(1);
    EXPECT_FLOAT_EQ(slider->Value(), 12.5f);
}

}  // namespace
}  // namespace enginetest
