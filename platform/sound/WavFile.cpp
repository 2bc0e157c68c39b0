#include "platform/kernel/Console.h"
#include "platform/kernel/GameThread.h"
#include "platform/kernel/OutputFile.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundRegisters.h"

#include <unistd.h>

#include <algorithm>
#include <array>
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

/// Gathers the sound in a buffer of its own and writes it a buffer at a time, counting the bytes
/// that reached the file: the header then counts exactly the whole frames that did, and a frame cut
/// short is cut off. A failure is told when its buffer is written, at the latest when the output
/// ends. The sound that was written takes the target's place then, unless even its header cannot
/// be.
class WavFile final : public SoundOutput {
public:
    WavFile(OutputDraft draft, std::string path)
        : m_draft(std::move(draft)), m_file(m_draft.GetDescriptor()), m_path(std::move(path))
    {
    }

    ~WavFile() override
    {
        if (m_refused) {
            return;  // The draft goes, and the target stays as it was.
        }
        Flush();
        if (m_failed) {
            // Cuts off a frame that was written in part, if any.
            (void)ftruncate(m_file, sizeof m_header + m_header.dataSize);
        }
        std::string reason;
        if (pwrite(m_file, &m_header, sizeof m_header, 0) != sizeof m_header) {
            Fail(std::strerror(errno));
        } else if (!m_draft.Commit(reason)) {
            Fail(reason.c_str());
        }
    }

    /// Writes the header of an empty file; false when even that fails.
    bool Start(std::string& error)
    {
        if (Put(&m_header, sizeof m_header) != sizeof m_header) {
            error = DescribeFailure(m_path, std::strerror(errno));
            m_refused = true;  // The refusal says it all.
            return false;
        }
        return true;
    }

    void Write(std::span<const StereoFrame> frames) override
    {
        const size_t size = frames.size_bytes();
        if (m_failed) {
            return;
        }
        if (size > UINT32_MAX - m_header.riffSize - m_buffered) {
            Flush();
            Fail("the format ends at 4 GB");
            return;
        }
        auto bytes = std::as_bytes(frames);
        while (!bytes.empty() && !m_failed) {
            const size_t taken = std::min(bytes.size(), kBufferBytes - m_buffered);
            std::memcpy(m_buffer.data() + m_buffered, bytes.data(), taken);
            m_buffered += taken;
            bytes = bytes.subspan(taken);
            if (m_buffered == kBufferBytes) {
                Flush();
            }
        }
    }

private:
    /// A write system call for every slice of sound costs more than the copy of its bytes.
    static constexpr size_t kBufferBytes = 64 * 1024;
    static_assert(kBufferBytes % sizeof(StereoFrame) == 0, "each write starts on a whole frame");

    /// Writes what the buffer holds, and counts the whole frames of it that reached the file.
    void Flush()
    {
        if (m_buffered == 0) {
            return;
        }
        const size_t written = Put(m_buffer.data(), m_buffered);
        const size_t kept = written - written % sizeof(StereoFrame);
        m_header.riffSize += kept;
        m_header.dataSize += kept;
        if (written != m_buffered) {
            Fail(std::strerror(errno));
        }
        m_buffered = 0;
    }

    /// Returns how many bytes reached the file; errno says why when not all of them did.
    size_t Put(const void* data, size_t size)
    {
        size_t done = 0;
        while (done < size) {
            const ssize_t count = write(m_file, static_cast<const char*>(data) + done, size - done);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                if (count == 0) {
                    errno = ENOSPC;
                }
                break;
            }
            done += count;
        }
        return done;
    }

    void Fail(const char* reason)
    {
        if (std::exchange(m_failed, true)) {
            return;
        }
        char kept[32];
        std::snprintf(kept, sizeof kept, "%.1f",
                      double(m_header.dataSize) / sizeof(StereoFrame) / kSoundRate);
        TellOutputFailed(DescribeFailure(m_path, reason) + " (it keeps the first " + kept +
                         " seconds)");
    }

    OutputDraft m_draft;
    int m_file;
    std::string m_path;
    WavHeader m_header;
    std::array<std::byte, kBufferBytes> m_buffer;
    size_t m_buffered = 0;
    bool m_failed = false;
    bool m_refused = false;
};

}  // namespace

bool CheckWavFile(const std::string& path, std::string& error)
{
    const HostHeapScope hostHeap;
    std::string reason;
    if (!CheckOutputTarget(path, reason)) {
        error = DescribeFailure(path, reason.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<SoundOutput> CreateWavFile(const std::string& path, std::string& error)
{
    const HostHeapScope hostHeap;
    std::string reason;
    const std::optional<std::filesystem::path> target = CheckOutputTarget(path, reason);
    std::optional<OutputDraft> draft = target ? OutputDraft::Create(*target, reason) : std::nullopt;
    if (!draft) {
        error = DescribeFailure(path, reason.c_str());
        return nullptr;
    }
    auto wav = std::make_unique<WavFile>(std::move(*draft), path);
    if (!wav->Start(error)) {
        return nullptr;
    }
    return wav;
}

}  // namespace host
