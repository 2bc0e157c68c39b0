#pragma once

#include "core/containers/Array.h"
#include "core/math/Vec4.h"
#include "effects/EffectType.h"
#include "game/Namespace.h"
#include "render/pixmap/Pixmap.h"
#include "world/cells/CellDrawable.h"
#include "world/models/Model.h"

// What a module's text attributes name: lists of resources that hold what they list, and are
// copied with the module. Each piece of a list's text is one entry; pieces are split at commas, and
// an empty piece is an entry too. An empty text, or one read without the manager of what it names,
// makes the list empty.

namespace game {

struct ModelEntry {
    RefPtr<Model> model;  ///< Null where the name is not loaded.
    const RenderModel* renderModel = nullptr;
};

using ModelList = Array<ModelEntry>;
using PixmapList = Array<RefPtr<Pixmap>>;
/// Not to be confused with the engine's list of instances.
using EffectTypeList = Array<RefPtr<EffectType>>;

/// Loaded models only: nothing is read from a device.
void ParseModelList(ModelList& list, const String& text);
/// A piece "name*a-b" stands for name<a> to name<b>, with two digits when b is 10 or more; one
/// whose range is not two numbers stands for nothing. A name the pixmap manager lacks gives its
/// default pixmap.
void ParsePixmapList(PixmapList& list, const String& text);
/// Loaded particle effects only.
void ParseEffectList(EffectTypeList& list, const String& text);

/// Makes the drawable a member of exactly these cells; outside every cell of a world it joins that
/// world's own list, so that it is still drawn.
void UpdateDrawableCells(CellDrawable& drawable, RenderWorld* world, std::span<Cell* const> cells);

/// Whether the segment from `start` along `segment` comes within `radius` of `centre`, counting
/// only where it runs towards the centre.
bool SegmentNearSphere(const Vec4& start, const Vec4& segment, const Vec4& centre, float radius);

}  // namespace game
