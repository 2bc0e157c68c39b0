#pragma once

#include "game/ui/parts/UIManagerScript.h"
#include "game/ui/parts/UIPartScript.h"
#include "game/ui/parts/UIScreenScript.h"
#include "script/binding/Descriptor.h"

// The script types of the interface's manager, parts and screens.
//
// A widget's descriptor derives from `ObjectDescriptor<Widget, UIPartScript, AllocKind::UI>` and
// binds only what is its own: the part's members ("name", "x", ...) are reached through the part's
// offsets, and a class that declared them again would hold other variables of those names.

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

}  // namespace game
