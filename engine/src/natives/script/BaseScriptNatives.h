/*
 * Declares the descriptor that registers BaseScript under its script name, as an object type
 * derived from ScriptObject.
 */
#pragma once

#include "script/BaseScript.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

class BaseScriptDescriptor final : public ObjectDescriptor<BaseScript, ScriptObject> {
public:
    BaseScriptDescriptor() : ObjectDescriptor("BaseScript") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
