/*
 * Loads a picture once and renders it at requested pixel sizes, giving premultiplied RGBA either
 * way. Open tells an SVG from the rest by the file's ending, fills a Source with a parsed document
 * or decoded pixels, and settles the natural size. Render then branches on whether the Source
 * holds an SVG handle: decoded pixels are copied or resampled, while a document is drawn through
 * cairo and its words repacked into bytes.
 */
#include "engine/platform/Picture.h"

#include <librsvg/rsvg.h>
#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cctype>
#include <glm/common.hpp>
#include <utility>

namespace engine {
namespace {

bool EndsWithSvg(const std::string& file) {
    // Keeps `size() - 4` below from wrapping round on a shorter name.
    if (file.size() < 4)
        return false;
    std::string ending = file.substr(file.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".svg";
}

/// The first line of a GLib error's message, and the error freed.
std::string Why(GError* error) {
    std::string why = error && error->message ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    // Without a newline, `find` gives npos and the whole message stays.
    why = why.substr(0, why.find('\n'));
    return why;
}

}  // namespace

/// An SVG document kept parsed, or a PNG kept decoded (premultiplied).
struct Picture::Source {
    // Null for a PNG; Render picks its path by this.
    RsvgHandle* svg = nullptr;
    Bitmap png;

    ~Source() {
        if (svg)
            g_object_unref(svg);
    }
};

Picture::Picture(std::string file, std::unique_ptr<Source> source, glm::vec2 size)
    : _file(std::move(file)), _source(std::move(source)), _size(glm::max(size, glm::vec2(1.0f))) {}

Picture::~Picture() = default;

std::unique_ptr<Picture> Picture::Open(const std::string& file) {
    auto source = std::make_unique<Source>();
    glm::vec2 size{0.0f};
    if (EndsWithSvg(file)) {
        GError* error = nullptr;
        // The Source owns the handle from here, so the throws below still release it.
        source->svg = rsvg_handle_new_from_file(file.c_str(), &error);
        if (!source->svg)
            throw PictureError(file + ": " + Why(error));
        gdouble width = 0;
        gdouble height = 0;
        // Fails for sizes such as percentages, which have no pixel value alone; a view box of "0 0
        // 24 16" then gives 24 by 16.
        if (!rsvg_handle_get_intrinsic_size_in_pixels(source->svg, &width, &height)) {
            gboolean hasWidth = FALSE;
            gboolean hasHeight = FALSE;
            gboolean hasViewBox = FALSE;
            RsvgLength w;
            RsvgLength h;
            RsvgRectangle viewBox;
            rsvg_handle_get_intrinsic_dimensions(source->svg, &hasWidth, &w, &hasHeight, &h, &hasViewBox,
                                                 &viewBox);
            if (!hasViewBox)
                throw PictureError(file + ": the SVG gives neither its size in pixels nor a view box");
            width = viewBox.width;
            height = viewBox.height;
        }
        size = {static_cast<float>(width), static_cast<float>(height)};
    } else {
        int width = 0;
        int height = 0;
        int channels = 0;
        // The final 4 asks for four channels whatever the file holds, so the buffer is width ×
        // height × 4 bytes.
        stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
        if (!pixels)
            throw PictureError(file + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
        Bitmap& png = source->png;
        png.size = {width, height};
        png.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
        stbi_image_free(pixels);
        // Premultiplies the three colours and leaves alpha alone. Adding 127 rounds to nearest:
        // 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        for (std::size_t i = 0; i < png.pixels.size(); i += 4)
            for (std::size_t c = 0; c < 3; ++c)
                png.pixels[i + c] =
                    static_cast<std::uint8_t>((png.pixels[i + c] * png.pixels[i + 3] + 127) / 255);
        size = glm::vec2(png.size);
    }
    // Must come before the constructor, which would raise a zero side to 1. Written as a negation,
    // it also rejects NaN.
    if (!(size.x > 0 && size.y > 0))
        throw PictureError(file + ": the picture has no area");
    return std::unique_ptr<Picture>(new Picture(file, std::move(source), size));
}

Bitmap Picture::Render(glm::ivec2 size) const {
    size = glm::max(size, glm::ivec2(1));
    Bitmap bitmap;
    bitmap.size = size;
    bitmap.pixels.assign(static_cast<std::size_t>(size.x) * size.y * 4, 0);
    if (!_source->svg) {
        const Bitmap& png = _source->png;
        if (png.size == size)
            return png;
        // Zero strides mean tightly packed rows, and 3 is the index of alpha. The premultiplied
        // flag stops the resizer from weighting the colours by alpha again.
        stbir_resize_uint8_generic(png.pixels.data(), png.size.x, png.size.y, 0, bitmap.pixels.data(), size.x,
                                   size.y, 0, 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP,
                                   STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr);
        return bitmap;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    cairo_t* cairo = cairo_create(surface);
    // Each axis has its own scale, so the shape may stretch: 24 by 16 drawn at 48 by 48 scales by
    // 2 and 3.
    cairo_scale(cairo, size.x / static_cast<double>(_size.x), size.y / static_cast<double>(_size.y));
    const RsvgRectangle viewport{0, 0, _size.x, _size.y};
    GError* error = nullptr;
    // A document that fails halfway leaves what it drew; the picture is then partly empty.
    if (!rsvg_handle_render_document(_source->svg, cairo, &viewport, &error))
        g_error_free(error);
    cairo_destroy(cairo);
    // Pending drawing must reach the memory before it is read directly.
    cairo_surface_flush(surface);
    // Cairo's ARGB32 is premultiplied in native-endian 32-bit words.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size.y; ++y) {
        // Rows are found by cairo's stride, which may exceed four bytes a pixel times the width;
        // the output has no such padding.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = bitmap.pixels.data() + static_cast<std::size_t>(y) * size.x * 4;
        for (int x = 0; x < size.x; ++x) {
            const std::uint32_t argb = row[x];
            // Shifts read the word by value, whatever the byte order: 0x80402010 becomes 40, 20,
            // 10, 80 in hex.
            out[x * 4 + 0] = static_cast<std::uint8_t>(argb >> 16);
            out[x * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
            out[x * 4 + 2] = static_cast<std::uint8_t>(argb);
            out[x * 4 + 3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    cairo_surface_destroy(surface);
    return bitmap;
}

}  // namespace engine
