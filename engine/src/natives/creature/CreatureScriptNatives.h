#pragma once

#include "scene/script/CreatureScript.h"
#include "script/binding/Binder.h"

// The natives of "CreatureScript". One whose receiver is a `Creature&` works on the script's own
// creature, and does nothing without one.

namespace qelNatives {

using CreatureScriptBinder = Binder<CreatureScript>;

/// All of them.
void BindCreatureScriptNatives(CreatureScriptBinder& bind);

// The families that have a source of their own.
void BindAnimationNatives(CreatureScriptBinder& bind);
void BindBoneNatives(CreatureScriptBinder& bind);
void BindAppearanceNatives(CreatureScriptBinder& bind);
void BindAnimatedMaterialNatives(CreatureScriptBinder& bind);

/// The elements of a script's list; none for no list.
template <class T>
std::span<const T> GetElements(const ScriptArrayOf<T>& list)
{
    return list ? list->template GetElements<T>() : std::span<T>();
}

}  // namespace qelNatives
