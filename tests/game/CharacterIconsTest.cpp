// The characters' icons as committed: pictures that the UI can draw over any panel (the background
// transparent, the character opaque and framed, its edges soft), each unlike the others, and each
// what the icon maker renders from the committed models, the same bytes on every run.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/characters/CharacterContent.h"
#include "game/scene/GameScene.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int ICON_SIZE = 256;

struct Icon {
    int width = 0, height = 0;
    int channels = 0;  ///< in the file: 4 when it has alpha
    std::vector<std::uint8_t> rgba;

    int Alpha(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
    /// Channel `c` of the pixel drawn over a panel of grey `panel`, as the UI blends it (straight alpha).
    double Over(std::size_t pixel, int c, double panel) const {
        const double alpha = rgba[pixel * 4 + 3] / 255.0;
        return rgba[pixel * 4 + c] * alpha + panel * (1.0 - alpha);
    }
};

/// The picture in the file, or an empty icon when it cannot be read.
Icon Read(const fs::path& path) {
    Icon icon;
    std::uint8_t* pixels = stbi_load(path.c_str(), &icon.width, &icon.height, &icon.channels, 4);
    if (!pixels)
        return {};
    icon.rgba.assign(pixels, pixels + static_cast<std::size_t>(icon.width) * icon.height * 4);
    stbi_image_free(pixels);
    return icon;
}

std::vector<std::uint8_t> Bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class CharacterIconsTest : public ::testing::Test {
protected:
    const std::string root = tarvel::SceneSetup::ContentRoot();
    const tarvel::Characters::CharacterContent content = tarvel::Characters::LoadCharacterContent(root);
};

TEST_F(CharacterIconsTest, EachIconShowsItsCharacterFramedOverATransparentBackground) {
    ASSERT_FALSE(content.catalogue.empty());
    for (const auto& character : content.catalogue) {
        SCOPED_TRACE(character.icon);
        const Icon icon = Read(fs::path(root) / character.icon);
        ASSERT_EQ(icon.width, ICON_SIZE);
        ASSERT_EQ(icon.height, ICON_SIZE);
        EXPECT_EQ(icon.channels, 4) << "a picture with alpha";

        // The panel shows at the corners; the character's head is not cut at the top.
        constexpr int CORNER = 8;
        for (const int left : {0, ICON_SIZE - CORNER})
            for (const int top : {0, ICON_SIZE - CORNER})
                for (int y = top; y < top + CORNER; ++y)
                    for (int x = left; x < left + CORNER; ++x)
                        ASSERT_EQ(icon.Alpha(x, y), 0) << "corner pixel " << x << ", " << y;
        int firstRowShown = -1;
        for (int y = 0; y < ICON_SIZE && firstRowShown < 0; ++y)
            for (int x = 0; x < ICON_SIZE; ++x)
                if (icon.Alpha(x, y) > 0) {
                    firstRowShown = y;
                    break;
                }
        EXPECT_GT(firstRowShown, 0) << "the top row is clear";
        EXPECT_LT(firstRowShown, ICON_SIZE / 10) << "the character fills the frame up to its margin";

        // The character is opaque in the middle and covers much of the icon; its edges are blended.
        for (int y = ICON_SIZE / 2 - 16; y < ICON_SIZE / 2 + 16; ++y)
            for (int x = ICON_SIZE / 2 - 16; x < ICON_SIZE / 2 + 16; ++x)
                ASSERT_EQ(icon.Alpha(x, y), 255) << "middle pixel " << x << ", " << y;
        int opaque = 0, blended = 0;
        for (int y = 0; y < ICON_SIZE; ++y)
            for (int x = 0; x < ICON_SIZE; ++x) {
                opaque += icon.Alpha(x, y) == 255;
                blended += icon.Alpha(x, y) > 0 && icon.Alpha(x, y) < 255;
            }
        EXPECT_GT(opaque, ICON_SIZE * ICON_SIZE / 5);
        EXPECT_GT(blended, ICON_SIZE * ICON_SIZE / 50) << "soft edges, not a cut-out mask";
    }
}

TEST_F(CharacterIconsTest, IconsDifferFromEachOther) {
    std::vector<Icon> icons;
    for (const auto& character : content.catalogue) icons.push_back(Read(fs::path(root) / character.icon));
    for (std::size_t a = 0; a < icons.size(); ++a)
        for (std::size_t b = a + 1; b < icons.size(); ++b) {
            SCOPED_TRACE(content.catalogue[a].name + " and " + content.catalogue[b].name);
            ASSERT_EQ(icons[a].rgba.size(), icons[b].rgba.size());
            // Over a light panel, on average every channel of every pixel differs by this much.
            double difference = 0;
            const std::size_t pixels = icons[a].rgba.size() / 4;
            for (std::size_t pixel = 0; pixel < pixels; ++pixel)
                for (int c = 0; c < 3; ++c)
                    difference += std::abs(icons[a].Over(pixel, c, 242) - icons[b].Over(pixel, c, 242));
            EXPECT_GT(difference / double(pixels * 3), 10.0);
        }
}

TEST_F(CharacterIconsTest, CommittedIconsAreWhatTheIconMakerRendersFromTheModels) {
    const fs::path dir = testing_support::MakeTempDir("word-duel-icons");
    // The offscreen window's Mesa is unloaded at exit with allocations that LeakSanitizer cannot
    // attribute to any module.
    const auto make = [&](const std::string& out) {
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(WORD_DUEL_ICON_MAKER) +
                                    "' '" + root + "' '" + (dir / out).string() + "' >'" +
                                    (dir / "log.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream log(dir / "log.txt");
        return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                         std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>())};
    };
    for (const char* out : {"first", "second"}) {
        const auto [status, log] = make(out);
        ASSERT_EQ(status, 0) << log;
    }
    for (const auto& character : content.catalogue) {
        SCOPED_TRACE(character.icon);
        EXPECT_EQ(Bytes(dir / "first" / character.icon), Bytes(dir / "second" / character.icon))
            << "the same bytes on every run";
        // Another machine's Mesa may round a little differently: up to date means close, not equal.
        const Icon made = Read(dir / "first" / character.icon),
                   committed = Read(fs::path(root) / character.icon);
        ASSERT_EQ(made.rgba.size(), committed.rgba.size());
        ASSERT_FALSE(made.rgba.empty());
        double difference = 0;
        for (std::size_t i = 0; i < made.rgba.size(); ++i)
            difference += std::abs(made.rgba[i] - committed.rgba[i]);
        EXPECT_LT(difference / double(made.rgba.size()), 1.0)
            << "the committed icon is out of date: ./dev assets renders it again";
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
