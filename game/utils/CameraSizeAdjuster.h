#pragma once
/// Keeps the scene's visible width the same on every screen shape: each frame it checks the screen's
/// size in pixels (engine::render::Screen), and when it changed, sets the camera's orthographic size
/// to the screen's height-to-width ratio times `squareScreenCameraSize`. So a square screen gets that
/// size, a screen twice as tall as it is wide twice that. The first frame always adjusts.
///
/// On a wide screen that rule would cut off what must be seen, so the size is the larger of the
/// rule's and the smallest that takes in every `framed` box from where the camera stands. Where the rule's
/// size already frames them, nothing changes. With framed boxes, a move of the camera adjusts too.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/render/Camera.h"

namespace tarvel::Utils {

class CameraSizeAdjuster : public engine::Component {
public:
    // Scene settings
    /// The camera to size; may be left empty, and then only the screen size is followed.
    engine::Weak<engine::render::Camera> camera;
    /// The orthographic size wanted on a square screen.
    float squareScreenCameraSize = 5.0f;

    /// A box of the world, by its corners, that the view must take in whole.
    struct FramedBox {
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
    };
    /// What must always be seen whole (the characters and their bases, each box with the room it
    /// needs); empty: the rule alone.
    std::vector<FramedBox> framed;

    /// The smallest orthographic size at which the camera, where it stands now, shows every framed box
    /// whole on the cached screen shape; 0 without boxes or a camera.
    float FramingSize() const;

    /// Reads the screen's size into the cache and works out the ratio; leaves the camera alone.
    void CacheCurrentScreenSize();
    /// Sets the camera's orthographic size from the cached ratio and the framed boxes, if there is a
    /// camera.
    void ChangeCameraSize();

    int ScreenHeight() const { return _screenHeight; }
    int ScreenWidth() const { return _screenWidth; }
    float AspectRatio() const { return _aspectRatio; }

protected:
    void Update() override;

private:
    int _screenHeight = 0;
    int _screenWidth = 0;
    float _aspectRatio = 0;
    glm::mat4 _framedFrom{0.0f};  ///< the camera's view when the size was last set from framed boxes
};

}  // namespace tarvel::Utils
