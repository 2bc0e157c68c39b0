/*
 * Compares a factory's pattern with a module string, of which only the pattern's length counts:
 * "1x0" matches "1101" but not "11".
 */
#include "effects/modules/EffectFactory.h"

#include <algorithm>

namespace qelRender {

bool EffectFactory::Matches(const String& moduleString) const
{
    constexpr char kEither = 'x';
    const std::string_view modules = moduleString.View().substr(0, m_pattern.GetLength());
    return std::ranges::equal(m_pattern.View(), modules, [](char wanted, char found) {
        return wanted == kEither || wanted == found;
    });
}

}  // namespace qelRender
