#pragma once

#include "cinematic/tracks/CinematicTrack.h"
#include "cinematic/tracks/KeyCurves.h"
#include "files/resource/ResourceInput.h"

namespace qelScene {

/// A track that is one curve, for someone else to evaluate.
class ScalarKeyTrack : public CinematicTrack {
public:
    std::span<const ScalarKey> GetKeys() const { return m_keys; }

    void Read(ResourceInput& input, CinematicData&) override
    {
        SetName(input.ReadSymbol());
        ReadKeys(input, m_keys);
    }
    float GetEndTime() const override { return GetLastKeyTime(m_keys); }

protected:
    using CinematicTrack::CinematicTrack;

private:
    Array<ScalarKey> m_keys{AllocKind::Cinematic};
};

/// The camera's field of view, in degrees.
class FovTrack final : public ScalarKeyTrack {
public:
    FovTrack() : ScalarKeyTrack("FOV"_sym) {}

    FovTrack* AsFovTrack() override { return this; }
};

}  // namespace qelScene
