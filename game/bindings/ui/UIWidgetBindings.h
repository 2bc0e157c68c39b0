/*
 * Gives each widget's script type its name, its C++ class and its place in the class hierarchy.
 * The constructor passes the script name to the base descriptor, and the private Describe override
 * supplies the bindings when a binder is handed to it. The second template argument is the parent
 * script class: it must match the real parent, since a child leaves out the names that its
 * parent's descriptor binds. UIModel is the exception, a value with no parent class.
 */
#pragma once

#include "game/bindings/ui/UIPartBindings.h"
#include "game/bindings/values/EffectDescriptor.h"
#include "game/ui/widgets/UIEffectScript.h"
#include "game/ui/widgets/UIListScript.h"
#include "game/ui/widgets/UIModelScript.h"
#include "game/ui/widgets/UIRectScripts.h"
#include "game/ui/widgets/UITextScript.h"

// The script types of the interface's widgets: rectangles, meters, sliders, lists, menus,
// missions, texts, models and effects, each on the part's descriptor.

namespace game {

// Shares its quad bindings with the shaded and flip-texture rectangles. The three are siblings on
// the part, not parent and child, so each binds the common names for itself.
class UIFlatRectScriptDescriptor final
    : public ObjectDescriptor<UIFlatRectScript, UIPartScript, AllocKind::UI> {
public:
    UIFlatRectScriptDescriptor() : ObjectDescriptor("UIFlatRectScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Has a colour for each corner, so scripts written for the flat rectangle's "flatcolor" do not
// carry over.
class UIShadedRectScriptDescriptor final
    : public ObjectDescriptor<UIShadedRectScript, UIPartScript, AllocKind::UI> {
public:
    UIShadedRectScriptDescriptor() : ObjectDescriptor("UIShadedRectScript") {}

private:
    void Describe(Binder& bind) const override;
};

class UIFlipTextureScriptDescriptor final
    : public ObjectDescriptor<UIFlipTextureScript, UIPartScript, AllocKind::UI> {
public:
    UIFlipTextureScriptDescriptor() : ObjectDescriptor("UIFlipTextureScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Also a rectangle by name, but bound without the shared quad names.
class UIMeterRectScriptDescriptor final
    : public ObjectDescriptor<UIMeterRectScript, UIPartScript, AllocKind::UI> {
public:
    UIMeterRectScriptDescriptor() : ObjectDescriptor("UIMeterRectScript") {}

private:
    void Describe(Binder& bind) const override;
};

class UILineSliderScriptDescriptor final
    : public ObjectDescriptor<UILineSliderScript, UIPartScript, AllocKind::UI> {
public:
    UILineSliderScriptDescriptor() : ObjectDescriptor("UILineSliderScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Parent of the menu, so its names are part of the menu's script type too.
class UIListScriptDescriptor final
    : public ObjectDescriptor<UIListScript, UIPartScript, AllocKind::UI> {
public:
    UIListScriptDescriptor() : ObjectDescriptor("UIListScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Sits on the list and not directly on the part. List variables such as "scrollindex" reach a menu
// through that parent and are not bound again.
class UIMenuScriptDescriptor final
    : public ObjectDescriptor<UIMenuScript, UIListScript, AllocKind::UI> {
public:
    UIMenuScriptDescriptor() : ObjectDescriptor("UIMenuScript") {}

private:
    void Describe(Binder& bind) const override;
};

class UIMissionScriptDescriptor final
    : public ObjectDescriptor<UIMissionScript, UIPartScript, AllocKind::UI> {
public:
    UIMissionScriptDescriptor() : ObjectDescriptor("UIMissionScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Parent of the scroller, selector and timer; a name bound for the text must not be declared a
// second time in those.
class UITextScriptDescriptor final
    : public ObjectDescriptor<UITextScript, UIPartScript, AllocKind::UI> {
public:
    UITextScriptDescriptor() : ObjectDescriptor("UITextScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Uses the text's alignment through its parent, which is why only the scrolling offsets are bound
// as its own members.
class UITextScrollerScriptDescriptor final
    : public ObjectDescriptor<UITextScrollerScript, UITextScript, AllocKind::UI> {
public:
    UITextScrollerScriptDescriptor() : ObjectDescriptor("UITextScrollerScript") {}

private:
    void Describe(Binder& bind) const override;
};

class UITextSelectorScriptDescriptor final
    : public ObjectDescriptor<UITextSelectorScript, UITextScript, AllocKind::UI> {
public:
    UITextSelectorScriptDescriptor() : ObjectDescriptor("UITextSelectorScript") {}

private:
    void Describe(Binder& bind) const override;
};

// A timer is a text, so font, colour and scale come from the parent, and the timer adds its time
// values.
class UITimerScriptDescriptor final
    : public ObjectDescriptor<UITimerScript, UITextScript, AllocKind::UI> {
public:
    UITimerScriptDescriptor() : ObjectDescriptor("UITimerScript") {}

private:
    void Describe(Binder& bind) const override;
};

// The part that shows a model on a screen. The similarly named UIModel at the end is a value, not
// a part.
class UIModelScriptDescriptor final
    : public ObjectDescriptor<UIModelScript, UIPartScript, AllocKind::UI> {
public:
    UIModelScriptDescriptor() : ObjectDescriptor("UIModelScript") {}

private:
    void Describe(Binder& bind) const override;
};

// Placed by the same scale and angle names as the model part, but shows an effect.
class UIEffectScriptDescriptor final
    : public ObjectDescriptor<UIEffectScript, UIPartScript, AllocKind::UI> {
public:
    UIEffectScriptDescriptor() : ObjectDescriptor("UIEffectScript") {}

private:
    void Describe(Binder& bind) const override;
};

/// Its initial values and stored form name a model.
class UIModelDescriptor final : public ValueDescriptor<UIModel, 128, 16, UIModelRef> {
public:
    // This name has to stay distinct from "UIModelScript", the part's script type.
    UIModelDescriptor() : ValueDescriptor("UIModel") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
