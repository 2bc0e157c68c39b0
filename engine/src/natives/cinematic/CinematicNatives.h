#pragma once

#include "cinematic/CinematicPlayer.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

/// What a `Cinematic` variable is declared with: the loaded cinematic of a name.
struct CinematicInitial {
    /// Fails when there is no such cinematic.
    static std::optional<CinematicInitial> ParseText(const char* text);
    static CinematicInitial Read(ResourceInput& input);

    RefPtr<CinematicData> data;
};

/// A script's `Cinematic`: a player of its own, or one that it shares by assignment, or none.
class NTCinematic {
public:
    NTCinematic() = default;
    /// Does not start the player.
    explicit NTCinematic(const CinematicInitial& initial);

    CinematicPlayer* GetNativeTarget() const { return m_share ? m_share->player.Get() : nullptr; }

private:
    /// Counts the values apart from the player's other holders, and stops it with the last one.
    struct Share final : RefCounted {
        explicit Share(CinematicData& data);
        void OnLastRelease() override;

        RefPtr<CinematicPlayer> player;
    };

    RefPtr<Share> m_share;
};

class CinematicDescriptor final : public ValueDescriptor<NTCinematic, 4, 4, CinematicInitial> {
public:
    CinematicDescriptor() : ValueDescriptor("Cinematic") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
