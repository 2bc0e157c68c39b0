#pragma once

#include "core/containers/SList.h"
#include "core/object/RefPtr.h"

namespace qelScene {

class CinematicPlayer;

/// Hears of starts and stops: of every cinematic's through the manager, or of one player's. A
/// player tells its own listeners first and then the manager's, in each case the newest first.
class CinematicListener : public RefCounted {
public:
    /// The doubles have been spawned, and no command has fired.
    virtual void OnStart([[maybe_unused]] CinematicPlayer& player) {}
    /// A looping cinematic starts again: the doubles are about to be deleted and spawned anew. It
    /// lets a listener drop what it lent to the doubles, such as the chain, which would otherwise
    /// be left holding deleted creatures until the cinematic stops.
    virtual void OnLoop([[maybe_unused]] CinematicPlayer& player) {}
    /// The doubles are gone.
    virtual void OnStop([[maybe_unused]] CinematicPlayer& player) {}
};

using CinematicListenerList = SList<RefPtr<CinematicListener>, AllocKind::Cinematic>;

}  // namespace qelScene
