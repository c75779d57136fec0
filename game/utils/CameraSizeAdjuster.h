#pragma once
/// Keeps the scene's visible width the same on every screen shape: each frame it checks the screen's
/// size in pixels (engine::render::Screen), and when it changed, sets the camera's orthographic size
/// to the screen's height-to-width ratio times `squareScreenCameraSize`. So a square screen gets that
/// size, a screen twice as tall as it is wide twice that. The first frame always adjusts.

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

    /// Reads the screen's size into the cache and works out the ratio; leaves the camera alone.
    void CacheCurrentScreenSize();
    /// Sets the camera's orthographic size from the cached ratio, if there is a camera.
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
};

}  // namespace tarvel::Utils
