/*
 * Compares the screen's pixel size with a cached copy each frame and, on a change, refreshes the
 * cache before sizing the camera, which depends on the cached ratio.
 */
#include "game/utils/CameraSizeAdjuster.h"

#include "engine/render/Screen.h"

namespace tarvel::Utils {

void CameraSizeAdjuster::Update() {
    if (engine::render::Screen::Height() == _screenHeight && engine::render::Screen::Width() == _screenWidth)
        return;
    CacheCurrentScreenSize();
    ChangeCameraSize();
}

void CameraSizeAdjuster::CacheCurrentScreenSize() {
    _screenHeight = engine::render::Screen::Height();
    _screenWidth = engine::render::Screen::Width();
    // Converted before dividing, as whole numbers would give 0 for 1080 / 1920; here it is 0.5625,
    // and a square size of 5 becomes 2.8125.
    _aspectRatio = static_cast<float>(_screenHeight) / static_cast<float>(_screenWidth);
}

void CameraSizeAdjuster::ChangeCameraSize() {
    if (engine::render::Camera* target = camera.Get())
        target->SetOrthographicSize(_aspectRatio * squareScreenCameraSize);
}

}  // namespace tarvel::Utils
