#pragma once

#include "script/binding/Descriptor.h"

namespace qelNatives {

/// The way back to the launcher, and what that said. It has no data.
class NTSystem {
public:
    /// Stops all sound and leaves for the launcher, which is told whether the player has quit or
    /// the game was reset. It returns only when the program does not run exclusively.
    static void Restart(bool quit);

    static bool IsAttractMode();
    /// Whatever the launcher said.
    static bool IsDemoMode() { return true; }
};

class SystemDescriptor final : public ValueDescriptor<NTSystem, 1, 4> {
public:
    SystemDescriptor() : ValueDescriptor("System") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
