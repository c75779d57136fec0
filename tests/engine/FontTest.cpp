// Finding the font: fontconfig first, then the file where fonts-dejavu-core installs it, when
// fontconfig finds nothing (an empty configuration, a damaged cache) or a file that is gone.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/Font.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Font;

class FontFindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = getenv("FONTCONFIG_FILE"))
            _oldConfig = old;
        dir = testing_support::MakeTempDir("word-duel-fonts");
    }
    void TearDown() override {
        if (_oldConfig)
            setenv("FONTCONFIG_FILE", _oldConfig->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    /// Points fontconfig at a configuration of this body, with its cache in the test's folder.
    void UseConfig(const std::string& body) {
        fs::create_directories(dir / "cache");
        const fs::path file = dir / "fonts.conf";
        std::ofstream(file) << "<?xml version=\"1.0\"?>\n<fontconfig>" << body << "<cachedir>"
                            << (dir / "cache").string() << "</cachedir></fontconfig>\n";
        setenv("FONTCONFIG_FILE", file.c_str(), 1);
    }

    /// The file opens as a font that draws a Cyrillic letter.
    static void ExpectDraws(const std::string& file) {
        Font font(file);
        EXPECT_GT(font.Render(U'Ш', 32).width, 0) << file;
    }

    fs::path dir;

private:
    std::optional<std::string> _oldConfig;
};

TEST_F(FontFindingTest, WhenFontconfigFindsNothingTheDebianFileServes) {
    ASSERT_TRUE(fs::is_regular_file(Font::FallbackFile(Font::REGULAR_PATTERN))) << "fonts-dejavu-core";
    ASSERT_NE(Font::FallbackFile(Font::REGULAR_PATTERN), Font::FallbackFile(Font::BOLD_PATTERN));
    struct Case {
        const char* what;
        std::string config;
    };
    const Case cases[] = {
        {"an empty configuration", ""},
        {"a font folder with nothing in it and a damaged cache",
         "<dir>" + (dir / "none").string() + "</dir>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(dir / "none");
        UseConfig(c.config);
        // Whatever fontconfig keeps in its cache folder is damaged.
        for (const char* name : {"0123456789abcdef0123456789abcdef-le64.cache-8", "CACHEDIR.TAG"})
            std::ofstream(dir / "cache" / name) << "not a cache at all";
        for (const char* pattern : {Font::REGULAR_PATTERN, Font::BOLD_PATTERN}) {
            const std::string file = Font::FindFile(pattern);
            EXPECT_EQ(file, Font::FallbackFile(pattern)) << pattern;
            ExpectDraws(file);
        }
    }
}

TEST_F(FontFindingTest, FontconfigsAnswerComesFirstWhileItsFileIsThere) {
    const fs::path folder = dir / "fonts";
    fs::create_directories(folder);
    const fs::path copy = folder / "DejaVuSans.ttf";
    fs::copy_file(Font::FallbackFile(Font::REGULAR_PATTERN), copy);
    UseConfig("<dir>" + folder.string() + "</dir>");
    EXPECT_EQ(Font::FindFile(Font::REGULAR_PATTERN), copy.string());
    ExpectDraws(copy.string());
    fs::remove(copy);
    EXPECT_EQ(Font::FindFile(Font::REGULAR_PATTERN), Font::FallbackFile(Font::REGULAR_PATTERN))
        << "a font fontconfig remembers but is gone";
}

}  // namespace
