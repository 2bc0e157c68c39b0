#pragma once

#include "core/math/Vec4.h"
#include "core/object/RefPtr.h"

#include <span>
#include <variant>

namespace qelAnim {

struct AnimBlend;
struct AnimSubCondition;

enum class ParamType : uint32_t {
    Word = 0,
    Float = 1,
    Integer = 2,
    Text = 3,
    Float2 = 4,
    Float3 = 5,
    Blend = 6,
    Word2 = 7,
    SubCondition = 8,
    Sound = 9,
    Effect = 10,
    FirstWordList = 11,  ///< This and all higher types point into the definition's word table.
};

/// An argument that a definition gives to a condition, an action or an event.
struct AnimParam {
    using Words = std::span<const uint32_t>;

    void SetSound(RefPtr<RefCounted> sound) { SetResource(ParamType::Sound, std::move(sound)); }
    void SetEffect(RefPtr<RefCounted> effect) { SetResource(ParamType::Effect, std::move(effect)); }

    ParamType type = ParamType::Word;
    std::variant<uint32_t, const char*, const AnimBlend*, const AnimSubCondition*,
                 RefPtr<RefCounted>, Words>
        value;

private:
    void SetResource(ParamType resourceType, RefPtr<RefCounted> resource)
    {
        type = resourceType;
        value.emplace<RefPtr<RefCounted>>(std::move(resource));
    }
};

/// A function's arguments: consecutive parameters of its definition. The file does not say how many
/// there are, so one that is missing or of another type reads as zero, null or the empty text.
class AnimParams {
public:
    AnimParams() = default;
    explicit AnimParams(std::span<const AnimParam> params) : m_params(params) {}

    int32_t GetInt(size_t index = 0) const;
    float GetFloat(size_t index = 0) const;
    const char* GetText(size_t index = 0) const;
    /// Three floats of the word table.
    Vec4 GetVector(size_t index = 0) const;
    const AnimBlend* GetBlend(size_t index = 0) const;
    const AnimSubCondition* GetSubCondition(size_t index = 0) const;
    RefCounted* GetSound(size_t index = 0) const { return GetResource(index, ParamType::Sound); }
    RefCounted* GetEffect(size_t index = 0) const { return GetResource(index, ParamType::Effect); }

private:
    template <class T>
    T Get(size_t index) const;
    RefCounted* GetResource(size_t index, ParamType type) const;

    std::span<const AnimParam> m_params;
};

}  // namespace qelAnim
