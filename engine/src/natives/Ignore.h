#pragma once

namespace qelNatives {

/// For the natives that scripts may call, but that have no effect.
template <class... Arguments>
void Ignore(Arguments...)
{
}

}  // namespace qelNatives
