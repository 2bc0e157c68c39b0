#pragma once

// The records of a cell group's chunks; docs/cells.md has their layouts. Each begins with its own
// version. A reader returns false, having read no further, when it does not know that version.

#include "core/containers/Array.h"
#include "core/math/Mat44.h"
#include "core/text/Symbol.h"

namespace qelResource {
class ResourceInput;
}

namespace qelScene {

/// As a reader's version: read it from the stream.
inline constexpr int32_t kVersionInStream = -1;

/// Where a record puts its object.
struct EditPlace {
    void Read(ResourceInput& input);
    Mat44 ToMatrix() const;

    Vec4 position = kOrigin;
    Vec4 angles;
};

/// Of "cellinst". Instances are never scaled, whatever the file says.
struct EditTerrain {
    bool Read(ResourceInput& input, int32_t version = kVersionInStream);

    Symbol name;
    Symbol modelName;  ///< A "model" resource, which takes the place of the index.
    int32_t modelIndex = -1;
    uint32_t modelIndexAt = 0;  ///< From the start of the stream, for a line that names it.
    EditPlace place;
};

/// Of "cellmark".
struct EditMarker {
    bool Read(ResourceInput& input, int32_t version = kVersionInStream);

    int32_t modelIndex = -1;
    int32_t animIndex = -1;
    int32_t value = 0;
    String name;  ///< In lower case.
    String secondName;
    String thirdName;
    EditPlace place;
    uint32_t flags = 0;
};

/// Of "cellorgn".
struct OriginMarker {
    bool Read(ResourceInput& input, int32_t version = kVersionInStream);

    String name;  ///< In lower case.
    EditPlace place;
    Vec4 extent;
};

/// Of "cellcams".
struct EditCamera {
    uint32_t id = 0;
    EditPlace place;
    float fov = 0;  ///< Radians.
    float near = 0;
    float far = 0;
};

bool ReadCellCamera(EditCamera& record, ResourceInput& input, int32_t version = kVersionInStream);

/// Of "cellspln". The four lists have one entry for each point.
struct EditSpline {
    uint32_t nameIndex = 0;  ///< In the stream's symbol table.
    Array<uint32_t> pointWords;
    Array<Vec4> firstVectors;   ///< The points.
    Array<Vec4> secondVectors;  ///< The control points before them.
    Array<Vec4> thirdVectors;   ///< The control points after them.
};

bool ReadCellSpline(EditSpline& record, ResourceInput& input, int32_t version = kVersionInStream);

/// Of "cellight".
struct EditLight {
    enum class Type : uint8_t { Omni, Spot, Directed };

    bool Read(ResourceInput& input, int32_t version = kVersionInStream);

    String name;
    Type type = Type::Omni;
    Vec4 position = kOrigin;
    Vec4 colour;
    float intensity = 0;
    float outerFadeStart = 0;
    float outerRange = 0;
    bool outerRangeOn = false;
    float innerRange = 0;
    float innerFadeEnd = 0;
    bool innerRangeOn = false;
    Vec4 angles;
    float coneInner = 0;  ///< Degrees.
    float coneOuter = 0;
};

/// Of a cell's "portal2".
struct EditPortal2 {
    static constexpr uint32_t kAllMaskBits = UINT32_MAX;

    bool Read(ResourceInput& input);

    Symbol name;
    Symbol destination;
    Array<Vec4> points;
    Vec4 facing;
    uint32_t mask = kAllMaskBits;
};

}  // namespace qelScene
