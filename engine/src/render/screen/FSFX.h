#pragma once

#include "core/math/Vec4.h"
#include "render/WeakFacet.h"
#include "render/screen/FullScreenSettings.h"

#include <memory>

// Full-screen effects: distortions and tints of the whole picture, at most one to a render world.
// FSFXEffects.h has the effects themselves, and the functions that start them.

namespace qelRender {

class RenderWorld;

/// What an effect asks of the creature that it is centred on.
class FSFXTarget {
public:
    /// In world space. `bone` is the index of its name's symbol, unchecked from a script or a file.
    virtual Vec4 GetFSFXBonePosition(int32_t bone) = 0;
    /// Sets or clears the creature's flag of being an effect's target.
    virtual void SetFSFXMarked(bool marked) = 0;

protected:
    ~FSFXTarget() = default;
};

/// May be empty, and may die while the effect runs.
using FSFXTargetRef = WeakFacet<FSFXTarget>;

enum class FSFXKind {
    None = 0,
    Impulse = 1,
    Distort = 3,
    Speed,
    Flare,
    Shadow,
    Phase,
    FadeIllusion
};

/// Answers a full-screen pass's questions, and shapes its grid.
class FSFXEffect {
public:
    virtual ~FSFXEffect() = default;

    virtual FSFXKind GetKind() const = 0;
    virtual int32_t GetParameter(FullScreenCode code) const;
    /// Sets the vertex's u, v and colour. `seconds` count from the effect's start.
    virtual void ComputeVertex([[maybe_unused]] FullScreenVertex& vertex,
                               [[maybe_unused]] float seconds) const
    {
    }
    virtual void OnStart() {}
    virtual void OnStop() {}
    /// Takes the parameters and the target of a newcomer of the same kind.
    virtual void TakeOver(const FSFXEffect& newcomer) = 0;
};

/// Replaces the world's effect, or ends it if `effect` is null. One of the kind that is running
/// only hands its parameters over, and the time runs on. A null world is the main one.
void SetActiveFSFX(std::unique_ptr<FSFXEffect> effect, RenderWorld* world = nullptr);
FSFXEffect* FindActiveFSFX(RenderWorld* world);

/// When in a frame the game draws the effect. With any other value it does not.
enum class FSFXMode : int32_t { AfterView = 0, AfterInterface = 1 };
void SetFSFXMode(FSFXMode mode);
FSFXMode GetFSFXMode();

/// Seconds that are added to every effect's time.
void SetFSFXTimeOffset(float seconds);
float GetFSFXTimeOffset();

/// From 0 to 1, from the top left.
struct ScreenPoint {
    float x = 0.5f;
    float y = 0.5f;
};

/// Where the main view shows the bone; without either, the middle. Leaves `point` as it is when the
/// bone is behind the camera.
void ProjectToScreen(FSFXTarget* target, int32_t bone, ScreenPoint& point);

/// The same for an effect's vertices, worked out once for each `time`.
ScreenPoint GetFSFXCentre(const FSFXTargetRef& target, int32_t bone, float time);

}  // namespace qelRender
