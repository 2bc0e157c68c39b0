#pragma once

#include "render/device/Scene.h"
#include "render/model/RenderObject.h"

namespace qelRender {

enum class Culling { Viewport, ClipRect };

/// Turns each visible part of the object into a packet of the scene. `matrices` are as for
/// `RenderObject::Draw`. False when the object's box is culled.
bool SubmitObject(Scene& scene, const RenderObject& object, std::span<const Mat44> matrices,
                  Culling culling);

/// Where a model is drawn that is placed by `matrix`: some follow or face the camera.
Mat44 PlaceModel(const ModelHeader& model, const Mat44& matrix, const SceneView& view);

}  // namespace qelRender
