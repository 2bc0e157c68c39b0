#pragma once

#include "game/ui/parts/UIManagerScript.h"
#include "game/ui/parts/UIPartScript.h"
#include "game/ui/parts/UIScreenScript.h"
#include "script/binding/Descriptor.h"

// The script types of the interface's manager, parts and screens.
//
// A widget's descriptor derives from `ObjectDescriptor<Widget, UIPartScript, AllocKind::UI>`, is
// listed in the game's types after these, and in its `Describe` calls `RequirePartPlacement` for
// the members that its class declares again; the part's offsets serve them.

namespace game {

class UIManagerScriptDescriptor final
    : public ObjectDescriptor<UIManagerScript, BaseScript, AllocKind::ScriptInst> {
public:
    UIManagerScriptDescriptor() : ObjectDescriptor("UIManagerScript") {}

private:
    void Describe(Binder& bind) const override;
};

class UIPartScriptDescriptor final
    : public ObjectDescriptor<UIPartScript, BaseScript, AllocKind::UI> {
public:
    UIPartScriptDescriptor() : ObjectDescriptor("UIPartScript") {}

private:
    void Describe(Binder& bind) const override;
};

class UIScreenScriptDescriptor final
    : public ObjectDescriptor<UIScreenScript, UIPartScript, AllocKind::UI> {
public:
    UIScreenScriptDescriptor() : ObjectDescriptor("UIScreenScript") {}

private:
    void Describe(Binder& bind) const override;
};

/// "name", "zsort", "x", "y", "width" and "height", which a class derived from the part declares
/// again: they must be there, and are read through the part's offsets.
void RequirePartPlacement(BinderBase& bind);

}  // namespace game
