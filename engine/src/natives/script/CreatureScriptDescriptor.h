/*
 * Declares to the binding layer a creature script class and its base, each naming its native class
 * and that class's parent. The base asks for one event, "oncontextaction", and binds no natives of
 * its own.
 */
#pragma once

#include "scene/script/CreatureScript.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

class BaseCreatureScriptDescriptor final : public ObjectDescriptor<BaseCreatureScript, BaseScript> {
public:
    BaseCreatureScriptDescriptor() : ObjectDescriptor("BaseCreatureScript") {}

private:
    void Describe(Binder& bind) const override { bind.RequireEvent("oncontextaction"); }
};

class CreatureScriptDescriptor final : public ObjectDescriptor<CreatureScript, BaseCreatureScript> {
public:
    CreatureScriptDescriptor() : ObjectDescriptor("CreatureScript") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
