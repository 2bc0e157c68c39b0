#pragma once

#include "core/containers/Array.h"
#include "files/resource/ResourceLoader.h"
#include "qelSound/NameTable.h"

#include <array>

namespace qelSound {

/// The mouth values of a spoken line: a row of bytes for each frame, at a fixed rate.
class LipSyncData final : public RefCounted {
public:
    static constexpr int kValueCount = 12;
    /// What `GetValue` answers past the last frame.
    static constexpr float kEnded = -1;

    explicit LipSyncData(const Symbol& name) : m_name(name) {}
    ~LipSyncData() override;

    /// False, with the input failed, for damaged data.
    bool Read(ResourceInput& input);

    const Symbol& GetName() const { return m_name; }
    /// In seconds.
    float GetLength() const { return m_frameCount / m_framesPerSecond; }
    /// 0 to 1, interpolated between frames. A value that the data does not hold is 0.
    float GetValue(int index, float time) const;

private:
    Symbol m_name;
    uint32_t m_columnCount = 0;
    uint32_t m_frameCount = 0;
    float m_framesPerSecond = 1;
    std::array<uint8_t, kValueCount> m_columnOfValue{};
    Array<uint8_t> m_frames{AllocKind::Sound};
};

/// Loads "lipsync" resources. The sound manager owns it.
class LipSyncLoader final : public ResourceLoader {
public:
    LipSyncLoader();
    ~LipSyncLoader() override;

    static LipSyncLoader& Get()
    {
        assert(s_instance);
        return *s_instance;
    }

    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override;
    /// In any case of letters.
    LipSyncData* FindLipSync(const Symbol& name) const;

private:
    friend class LipSyncData;

    static inline LipSyncLoader* s_instance = nullptr;

    NameTable<LipSyncData> m_table;
};

}  // namespace qelSound
