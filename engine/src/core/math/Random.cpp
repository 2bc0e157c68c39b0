/*
 * Each draw adds one table word into another, then steps both indices down, wrapping from 1 to 55.
 */
#include "core/math/Random.h"

namespace qelSys {

constinit Random g_random;

uint32_t Random::Next()
{
    const uint32_t result = m_words[m_longIndex] += m_words[m_shortIndex];
    if (--m_longIndex == 0) {
        m_longIndex = kLongLag;
    }
    if (--m_shortIndex == 0) {
        m_shortIndex = kLongLag;
    }
    return result;
}

}  // namespace qelSys
