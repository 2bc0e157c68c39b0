#pragma once

#include "core/object/GCObject.h"

namespace qelScript {

/// Something that a script thread can wait for: another script thread, or what a latent native
/// returns. Make one with `new (AllocKind::ScriptInst)`, for one waiter, which destroys it.
///
/// The waiter updates it once with 0 at the start and then on each of its own steps. It calls
/// `Abort` when the task has stopped running, and also when it gives up waiting.
class ScriptTask : public GCObject {
public:
    virtual bool IsRunning() const = 0;
    virtual void Abort() = 0;
    /// `dt` is in seconds.
    virtual void Update(float dt) = 0;
};

}  // namespace qelScript
