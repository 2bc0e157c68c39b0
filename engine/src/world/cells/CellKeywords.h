/*
 * Gives each keyword one shared `Symbol`, so that code names a constant instead of repeating the
 * text, and a misspelt name fails to compile. Being `inline`, the constants can be included in
 * many source files and still be one object per key. Renaming a constant changes nothing at run
 * time, while editing its text changes which key it stands for.
 */
#pragma once

#include "core/text/Symbol.h"

/// The keys that the keyword tables of cell groups, cells and their models can hold.
namespace qelScene::CellKeyword {

// The one key here that starts with a small letter, so its text cannot be told from the constant's
// name.
inline const Symbol kAmbient = "ambient"_sym;
inline const Symbol kAmbientColor = "AmbientColor"_sym;
inline const Symbol kAmbientEnable = "AmbientEnable"_sym;
inline const Symbol kBackgroundColor = "BackgroundColor"_sym;
inline const Symbol kBackgroundEnable = "BackgroundEnable"_sym;
inline const Symbol kBoundingVolume = "BoundingVolume"_sym;
inline const Symbol kCameraCollideOnly = "CameraCollideOnly"_sym;
inline const Symbol kClipEnable = "ClipEnable"_sym;
inline const Symbol kClipFar = "ClipFar"_sym;
inline const Symbol kClipNear = "ClipNear"_sym;
inline const Symbol kDFacade = "DFacade"_sym;
inline const Symbol kEnemyBarrier = "EnemyBarrier"_sym;
inline const Symbol kDoorVolume = "DoorVolume"_sym;
inline const Symbol kFallToDeath = "FallToDeath"_sym;
inline const Symbol kFogColor = "FogColor"_sym;
inline const Symbol kFogEnable = "FogEnable"_sym;
inline const Symbol kFogFar = "FogFar"_sym;
inline const Symbol kFogNear = "FogNear"_sym;
// Keys in their own right, not suffixes that are added to the three plain fog keys. `kFogEnable`
// has no such partner.
inline const Symbol kFogColorSpeed = "FogColorSpeed"_sym;
inline const Symbol kFogFarSpeed = "FogFarSpeed"_sym;
inline const Symbol kFogNearSpeed = "FogNearSpeed"_sym;
inline const Symbol kLightmaps = "Lightmaps"_sym;
inline const Symbol kNoCameraCollide = "NoCameraCollide"_sym;
inline const Symbol kNoCollide = "NoCollide"_sym;
// Not an extension of `kNoCollide`: the two texts part after "NoColli", and each is a separate
// key.
inline const Symbol kNoCollisionModel = "NoCollisionModel"_sym;
inline const Symbol kNoDraw = "NoDraw"_sym;
inline const Symbol kNoFog = "NoFog"_sym;
inline const Symbol kNoLighting = "NoLighting"_sym;
inline const Symbol kObjectType = "ObjectType"_sym;
inline const Symbol kOverbright = "Overbright"_sym;
inline const Symbol kParticleBarrier = "ParticleBarrier"_sym;
inline const Symbol kPlanningBarrier = "PlanningBarrier"_sym;
inline const Symbol kReferenceModel = "ReferenceModel"_sym;
inline const Symbol kRenderPriority = "RenderPriority"_sym;
inline const Symbol kRenderType = "RenderType"_sym;
inline const Symbol kSand = "Sand"_sym;
inline const Symbol kShadowcastOnly = "ShadowcastOnly"_sym;
inline const Symbol kShadowVolume = "ShadowVolume"_sym;
inline const Symbol kSignalObject = "SignalObject"_sym;
inline const Symbol kSignalVolume = "SignalVolume"_sym;
inline const Symbol kSkySphere = "SkySphere"_sym;
inline const Symbol kSmoothLighting = "SmoothLighting"_sym;
inline const Symbol kSnow = "Snow"_sym;
inline const Symbol kSoftTerrain = "SoftTerrain"_sym;
inline const Symbol kSortBias = "SortBias"_sym;
inline const Symbol kSpriteFacade = "SpriteFacade"_sym;
inline const Symbol kStealthShadow = "StealthShadow"_sym;
inline const Symbol kSuperjumpUntargetable = "SuperjumpUntargetable"_sym;
inline const Symbol kTar = "Tar"_sym;
inline const Symbol kTerrain = "Terrain"_sym;
inline const Symbol kTransparentToLight = "TransparentToLight"_sym;
// Shares its first fifteen letters with `kTransparentToLight`, so take care which of the two is
// meant.
inline const Symbol kTransparentToLineOfSight = "TransparentToLineOfSight"_sym;
inline const Symbol kVertexAlpha = "VertexAlpha"_sym;
inline const Symbol kVertexLighting = "VertexLighting"_sym;
inline const Symbol kVertexNormals = "VertexNormals"_sym;
inline const Symbol kWater = "Water"_sym;
inline const Symbol kZFacade = "ZFacade"_sym;

}  // namespace qelScene::CellKeyword
