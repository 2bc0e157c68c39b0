#pragma once

#include "core/containers/Array.h"
#include "files/resource/ResourceLoader.h"
#include "qelSound/NameTable.h"
#include "qelSound/driver/SoundMemory.h"

namespace qelSound {

/// The start of a "sample" resource. The ADPCM blocks follow.
struct SampleHeader {
    uint32_t unused = 0;
    int32_t rate = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;  ///< Not 0 for a sample that loops. The blocks' flags do the looping.
    int32_t priority = 0;  ///< In sound memory.
};

/// A wave in sound memory. The loader finds it by name for as long as something holds it.
class Sample final : public RefCounted {
public:
    /// Takes over the record.
    Sample(const Symbol& name, const SampleHeader& header, SampleRecord& record);
    ~Sample() override;

    /// The bytes of sample data in that sample's file for platform 0, 1 or 2; 0 without a file.
    static int32_t GetFileSize(const Symbol& name, int platform);

    const Symbol& GetName() const { return m_name; }
    int32_t GetRate() const { return m_header.rate; }
    bool IsLooping() const { return m_header.loopEnd != 0; }
    uint32_t GetSize() const { return m_record.size; }
    const SampleRecord& GetRecord() const { return m_record; }

    /// Whether an effect instance has ever been made of it.
    bool WasUsed() const { return m_used; }
    void MarkUsed() { m_used = true; }

private:
    Symbol m_name;
    SampleHeader m_header;
    SampleRecord& m_record;
    bool m_used = false;
};

/// Loads "sample" resources. The sound manager owns it.
class SampleLoader final : public ResourceLoader {
public:
    SampleLoader();
    ~SampleLoader() override;

    static SampleLoader& Get()
    {
        assert(s_instance);
        return *s_instance;
    }

    LoaderContextPtr CreateContext(ResourceInput& input, const Symbol& name) override;

    /// In any case of letters.
    Sample* FindSample(const Symbol& name) const;
    /// The sample that starts at an address of sound memory, or null.
    Sample* FindSampleAt(uint32_t address) const;

private:
    friend class Sample;

    static inline SampleLoader* s_instance = nullptr;

    NameTable<Sample> m_table;
};

struct SramMapEntry {
    Symbol name;
    SramType type = SramType::Ordinary;
    uint32_t size = 0;
    uint32_t address = 0;
};

/// The blocks of sound memory in address order, named after what they hold if asked.
Array<SramMapEntry> ShowSramMap(bool withNames);

}  // namespace qelSound
