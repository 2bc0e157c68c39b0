#include "platform/kernel/Console.h"
#include "platform/kernel/GameThread.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundRegisters.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {
namespace {

struct WavHeader {
    /// What the outer chunk holds besides the samples.
    static constexpr uint32_t kOverhead = 36;

    char riff[4] = {'R', 'I', 'F', 'F'};
    uint32_t riffSize = kOverhead;
    char wave[4] = {'W', 'A', 'V', 'E'};
    char format[4] = {'f', 'm', 't', ' '};
    uint32_t formatSize = 16;
    uint16_t encoding = 1;  // integer PCM
    uint16_t channels = 2;
    uint32_t framesPerSecond = kSoundRate;
    uint32_t bytesPerSecond = kSoundRate * sizeof(StereoFrame);
    uint16_t bytesPerFrame = sizeof(StereoFrame);
    uint16_t bitsPerSample = 16;
    char data[4] = {'d', 'a', 't', 'a'};
    uint32_t dataSize = 0;
};
static_assert(sizeof(WavHeader) == 44);

std::string DescribeFailure(const std::string& path, const char* reason)
{
    return "cannot write sound to " + path + ": " + reason;
}

class WavFile final : public SoundOutput {
public:
    WavFile(std::FILE* file, std::string path) : m_file(file), m_path(std::move(path))
    {
        Put(&m_header, sizeof m_header);
    }

    ~WavFile() override
    {
        const bool patched = std::fseek(m_file, 0, SEEK_SET) == 0 &&
                             std::fwrite(&m_header, sizeof m_header, 1, m_file) == 1;
        if (std::fclose(m_file) != 0 || !patched) {
            Fail(std::strerror(errno));
        }
    }

    void Write(std::span<const StereoFrame> frames) override
    {
        const size_t size = frames.size_bytes();
        if (size > UINT32_MAX - m_header.riffSize) {
            Fail("the format ends at 4 GB");
        }
        if (!m_failed && Put(frames.data(), size)) {
            m_header.riffSize += size;
            m_header.dataSize += size;
        }
    }

private:
    bool Put(const void* data, size_t size)
    {
        if (std::fwrite(data, 1, size, m_file) != size) {
            Fail(std::strerror(errno));
        }
        return !m_failed;
    }

    void Fail(const char* reason)
    {
        if (!std::exchange(m_failed, true)) {
            WriteConsole(DescribeFailure(m_path, reason) + "\n");
        }
    }

    std::FILE* m_file;
    std::string m_path;
    WavHeader m_header;
    bool m_failed = false;
};

}  // namespace

std::unique_ptr<SoundOutput> CreateWavFile(const std::string& path, std::string& error)
{
    const HostHeapScope hostHeap;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = DescribeFailure(path, std::strerror(errno));
        return nullptr;
    }
    return std::make_unique<WavFile>(file, path);
}

}  // namespace host
