/*
 * Reads typed arguments from a span of variants through one checked getter, with floats and
 * vectors rebuilt from the bits of 32-bit words.
 */
#include "anim/graph/AnimParam.h"

#include "files/resource/ResourceInput.h"

namespace qelAnim {

template <class T>
T AnimParams::Get(size_t index) const
{
    const T* value = index < m_params.size() ? std::get_if<T>(&m_params[index].value) : nullptr;
    return value ? *value : T{};
}

int32_t AnimParams::GetInt(size_t index) const
{
    return static_cast<int32_t>(Get<uint32_t>(index));
}

float AnimParams::GetFloat(size_t index) const
{
    return ResourceInput::FloatFromBits(Get<uint32_t>(index));
}

const char* AnimParams::GetText(size_t index) const
{
    const char* text = Get<const char*>(index);
    return text ? text : "";
}

Vec4 AnimParams::GetVector(size_t index) const
{
    // A list shorter than three words fills the leading axes and leaves the others as Vec4 made
    // them.
    const auto words = Get<AnimParam::Words>(index);
    Vec4 vector;
    for (int axis = 0; axis < 3 && axis < std::ssize(words); ++axis) {
        vector[axis] = ResourceInput::FloatFromBits(words[axis]);
    }
    return vector;
}

const AnimBlend* AnimParams::GetBlend(size_t index) const
{
    return Get<const AnimBlend*>(index);
}

const AnimSubCondition* AnimParams::GetSubCondition(size_t index) const
{
    return Get<const AnimSubCondition*>(index);
}

RefCounted* AnimParams::GetResource(size_t index, ParamType type) const
{
    // Sounds and effects share one variant alternative, so the type tag must tell them apart. The
    // pointer returned is borrowed: the parameter's own reference keeps it alive.
    const bool matches = index < m_params.size() && m_params[index].type == type;
    return matches ? Get<RefPtr<RefCounted>>(index).Get() : nullptr;
}

}  // namespace qelAnim
