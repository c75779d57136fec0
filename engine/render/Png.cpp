#include "engine/render/Png.h"

#include <fcntl.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/render/RenderError.h"

namespace engine::render {
namespace {

/// Writes `bytes` to a file created or emptied at `path`; returns why it could not, or empty.
/// Every write and the close are checked: a full disk fails here, not in silence.
std::string WriteFile(const std::string& path, const std::string& bytes) {
    // Without waiting: a FIFO that no process reads is refused at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return errno == ENXIO ? "it is a FIFO that no process reads" : std::strerror(errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            std::string why = wrote < 0 ? std::strerror(errno) : "write error";
            ::close(fd);
            return why;
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (::close(fd) != 0)
        return std::strerror(errno);
    return {};
}

}  // namespace

void WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0 ||
        rgba.size() != static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4)
        throw RenderError(path + ": the pixels do not fill a " + std::to_string(size.x) + " by " +
                          std::to_string(size.y) + " image");
    std::string png;
    const auto append = [](void* context, void* data, int bytes) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(bytes));
    };
    if (stbi_write_png_to_func(append, &png, size.x, size.y, 4, rgba.data(), size.x * 4) == 0)
        throw RenderError(path + ": the image cannot be encoded");
    if (const std::string why = WriteFile(path, png); !why.empty())
        throw RenderError(path + ": cannot be written: " + why);
}

}  // namespace engine::render
