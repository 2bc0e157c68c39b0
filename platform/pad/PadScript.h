#pragma once

#include "platform/pad/PadSocket.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// What the pad in port 0 does, frame by frame. Each line is a frame number and the whole state of
/// the pad from that frame on; frames ascend, and "#" starts a comment:
///
///     30  cross                # up down left right triangle cross square circle
///     32                       # l1 l2 l3 r1 r2 r3 start select
///     60  l1 ly=-1 rx=0.25     # lx ly rx ry, from -1 (left, up) to 1
///     90  unplugged
class PadScript {
public:
    /// On failure `error` names the line and what is wrong with it.
    static std::optional<PadScript> Parse(std::string_view text, std::string& error);

    PadInput GetInput(uint64_t frame) const;

private:
    struct Step {
        uint64_t frame;
        PadInput input;
    };

    std::vector<Step> m_steps;
};

/// Makes port 0 follow the script from now on, or stops that when given none.
void PlayPadScript(std::optional<PadScript> script);

/// Sets port 0 to the present frame of the script that is playing, if any.
void ApplyPlayingPadScript();

}  // namespace host
