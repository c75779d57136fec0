#pragma once

#include <stdexcept>

namespace engine::render {

/// The GL objects of a pass could not be made: the message says which.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine::render
