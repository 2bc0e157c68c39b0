/*
 * Reads the mouth bytes of spoken lines, interpolates between their frames and finds the data by
 * name. The loader enters data in its table only after a complete read. The data removes its own
 * entry when it is destroyed, which it does through the loader's `s_instance`.
 */
#include "qelSound/types/LipSyncData.h"

#include "core/math/Scalar.h"
#include "files/resource/ResourceInput.h"
#include "qelSound/SoundDef.h"

#include <numeric>

namespace qelSound {
namespace {

enum class LipSyncKind : uint32_t { Plain, WithColumnMap };

constexpr float kFullValue = 255;

/// A time this near to a frame takes the frame as it is.
constexpr float kSnapToFrame = 0.01f;
constexpr float kSnapToNextFrame = 0.99f;

}  // namespace

LipSyncData::~LipSyncData()
{
    // Data may outlive the loader. The table is gone by then, which a null `s_instance` tells.
    if (LipSyncLoader::s_instance) {
        LipSyncLoader::s_instance->m_table.Remove(m_name, *this);
    }
}

bool LipSyncData::Read(ResourceInput& input)
{
    const auto kind = static_cast<LipSyncKind>(input.ReadU32());
    m_columnCount = input.ReadU32();
    const uint32_t size = input.ReadU32();
    m_framesPerSecond = input.ReadFloat();
    // The column count and the rate both serve as divisors, here and in `GetLength`, so neither
    // may be 0.
    if (!input.Require(kind <= LipSyncKind::WithColumnMap && m_columnCount > 0 &&
                       m_framesPerSecond >= kSmallestNormalFloat)) {
        return false;
    }

    if (kind == LipSyncKind::WithColumnMap) {
        input.Read(m_columnOfValue.data(), kValueCount);
    } else {
        // Value n lies in column n. With 8 columns, values 8 to 11 have no column, and `GetValue`
        // answers 0 for them.
        std::iota(m_columnOfValue.begin(), m_columnOfValue.end(), 0);
    }
    m_frames.Resize(input.CheckCount(size, 1));
    input.Read(m_frames.GetData(), m_frames.GetCount());
    // Only whole rows count: 100 bytes in 12 columns make 8 frames, and the last 4 bytes go
    // unused.
    m_frameCount = m_frames.GetCount() / m_columnCount;
    return !input.HasFailed();
}

float LipSyncData::GetValue(int index, float time) const
{
    // Comparing times as well makes sure that the length itself is past the end, despite rounding.
    const float place = std::max(time, 0.0f) * m_framesPerSecond;
    if (time >= GetLength() || !(place < m_frameCount)) {
        return kEnded;
    }
    if (index < 0 || index >= kValueCount || m_columnOfValue[index] >= m_columnCount) {
        return 0;
    }

    const auto at = [&](uint32_t frame) -> float {
        // The last frame stands in for the one after it, so blending at the end reads no row past
        // the data.
        return m_frames[std::min(frame, m_frameCount - 1) * m_columnCount + m_columnOfValue[index]];
    };
    // At 30 frames per second, a time of 0.05 gives place 1.5, halfway between frames 1 and 2.
    // Bytes of 0 and 255 there give 0.5.
    const auto frame = static_cast<uint32_t>(place);
    const float fraction = place - frame;
    const float blend = fraction < kSnapToFrame ? 0 : fraction > kSnapToNextFrame ? 1 : fraction;
    return Lerp(at(frame), at(frame + 1), blend) / kFullValue;
}

LipSyncLoader::LipSyncLoader() : ResourceLoader("lipsync")
{
    s_instance = this;
}

LipSyncLoader::~LipSyncLoader()
{
    s_instance = nullptr;
}

RefPtr<RefCounted> LipSyncLoader::Load(ResourceInput& input, const Symbol& name)
{
    // A name that is already in the table gets the present data, and the input is not read.
    if (LipSyncData* loaded = FindLipSync(name)) {
        return loaded;
    }
    const RefPtr<LipSyncData> data = MakeRef<LipSyncData>(AllocKind::Sound, ToLowerCase(name));
    if (!data || !data->Read(input)) {
        return nullptr;
    }
    m_table.Add(data->GetName(), *data);
    return data;
}

LipSyncData* LipSyncLoader::FindLipSync(const Symbol& name) const
{
    return name ? m_table.Find(ToLowerCase(name)) : nullptr;
}

}  // namespace qelSound
