#pragma once

#include "game/Namespace.h"
#include "script/binding/Binder.h"

// The rows of the player's script type that the heroes' own code needs: the events it sends and
// the members it reads, in the order in which the type looks them up.

namespace game {

/// Every event of the class, those that native code never sends included.
void DescribePlayerScriptEvents(BinderBase& bind);
void DescribePlayerScriptMembers(BinderBase& bind);
/// The class's first struct: the layout of an element of "targetinfo".
void DescribePlayerScriptTargetInfo(BinderBase& bind);

}  // namespace game
