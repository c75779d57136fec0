// What shaping a name costs, as the menu's name label meets it each time a letter is typed: the
// name shaped at the label's size and arranged into one line, in the game's bold face, for names in
// several scripts; and the first letter of a script the face lacks, which asks fontconfig for a font
// and opens it (a stall of one frame, once a process). For instance:
//   BM_ShapeName/0 (Latin) 12 us, /2 (Arabic) 16 us; BM_FirstLetterOfANewScript/1 (CJK) 3.3 ms

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/platform/Font.h"
#include "engine/platform/Shaper.h"

namespace {

struct Name {
    const char* script;
    std::u16string text;
};

const std::vector<Name>& Names() {
    static const std::vector<Name> names = {
        {"Latin", u"Player1234"},
        {"CJK", u"\u738B\u5C0F\u660E"},
        {"Arabic", u"\u0633\u0644\u0645\u0649 \u0627\u0644\u0639\u0644\u064A"},
        {"Hebrew and Latin", u"\u05E9\u05DC\u05D5\u05DD Bob"},
        {"Cyrillic with marks", u"\u0415\u0308\u0304\u043B\u043A\u0430 \u0418\u0306\u043E"},
        {"emoji", u"\U0001F600 Zoe \U0001F44D\U0001F3FD"},
    };
    return names;
}

constexpr int LABEL_PIXELS = 24;

engine::Font& Face() {
    static engine::Font face(engine::Font::FindFile(engine::Font::BOLD_PATTERN));
    return face;
}

void BM_ShapeName(benchmark::State& state) {
    const Name& name = Names()[static_cast<std::size_t>(state.range(0))];
    engine::Shaper shaper(Face(), engine::Font::BOLD_PATTERN);
    engine::ShapedText shaped;
    std::vector<engine::PlacedGlyph> placed;
    shaper.Shape(name.text, LABEL_PIXELS, shaped);  // the fonts it needs found and opened
    for (auto _ : state) {
        shaper.Shape(name.text, LABEL_PIXELS, shaped);
        placed.clear();
        benchmark::DoNotOptimize(engine::Shaper::Arrange(shaped, 0, name.text.size(), placed));
    }
    state.SetLabel(name.script);
}
BENCHMARK(BM_ShapeName)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_FirstLetterOfANewScript(benchmark::State& state) {
    const Name& name = Names()[static_cast<std::size_t>(state.range(0))];
    engine::ShapedText shaped;
    for (auto _ : state) {
        engine::Shaper shaper(Face(), engine::Font::BOLD_PATTERN);
        shaper.Shape(name.text.substr(0, name.text[0] >= 0xD800 && name.text[0] < 0xDC00 ? 2 : 1),
                     LABEL_PIXELS, shaped);
        benchmark::DoNotOptimize(shaped.glyphs.data());
    }
    state.SetLabel(name.script);
}
BENCHMARK(BM_FirstLetterOfANewScript)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
