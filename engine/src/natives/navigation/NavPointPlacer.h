#pragma once

#include "core/tasks/TimeGroup.h"
#include "script/BaseScript.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

/// An editing aid: a script that runs on while the game is paused.
class NavPointPlacer final : public BaseScript {
public:
    explicit NavPointPlacer(ScriptClass* scriptClass) : BaseScript(scriptClass)
    {
        SetTimeScaleGroup(TimeGroups::Get().GetEdit());
    }
};

class NavPointPlacerDescriptor final : public ObjectDescriptor<NavPointPlacer, BaseScript> {
public:
    NavPointPlacerDescriptor() : ObjectDescriptor("NavPointPlacer") {}
};

}  // namespace qelNatives
