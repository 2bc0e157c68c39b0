#pragma once

#include "core/text/String.h"
#include "game/Namespace.h"
#include "script/ScriptTask.h"

// What the game-flow script waits for. Each starts a job and returns the task that holds it, so
// aborting the script's thread stops the job.

namespace game {

class GameFlowBase;

/// Has the game flow load an interface in the next frame.
ScriptTask* StartLoadingUI(GameFlowBase& flow, const Symbol& packageName);

/// Switches world streaming on, and ends when it has caught up.
ScriptTask* StartPrediction();
/// Switches it off, and ends with its request in flight.
ScriptTask* StopPrediction();
/// Dumps the loaded regions that world streaming wants, one after another.
ScriptTask* DumpPrediction();

/// Null when the region is loaded already.
ScriptTask* LoadRegion(const String& region, bool lock);
/// Null when the region is not loaded.
ScriptTask* UnloadRegion(const String& region, bool unlock);
/// Loads it within the call.
void BlockLoadRegion(const String& region, bool lock);

}  // namespace game
