/*
 * Declares the descriptors for the three signalling value types. They use ValueDescriptor, which
 * takes no parent type, and all three pass NativeSymbolValue as the last argument.
 */
#pragma once

#include "game/creatures/SignalValues.h"
#include "script/binding/NativeSymbolValue.h"

namespace game {

// The numeric arguments differ between the three descriptors, so they should not be copied from
// one to another.
class SignalboxDescriptor final : public ValueDescriptor<Signalbox, 4, 4, NativeSymbolValue> {
public:
    SignalboxDescriptor() : ValueDescriptor("Signalbox") {}

private:
    void Describe(Binder& bind) const override;
};

class SignalChannelDescriptor final
    : public ValueDescriptor<SignalChannel, 12, 4, NativeSymbolValue> {
public:
    SignalChannelDescriptor() : ValueDescriptor("SignalChannel") {}

private:
    void Describe(Binder& bind) const override;
};

class SignalGroupDescriptor final : public ValueDescriptor<SignalGroup, 8, 4, NativeSymbolValue> {
public:
    SignalGroupDescriptor() : ValueDescriptor("SignalGroup") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
