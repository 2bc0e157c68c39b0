/*
 * Puts a path filter in front of a device and builds whole-file operations on the result. Exists,
 * ReadWholeFile and CopyFile reach the filter through OpenFile, and LoadToInput through
 * OpenStream, so a refused path looks just like one that failed to open. The calls at the end go
 * straight to the device.
 */
#include "files/FileMount.h"

#include "core/util/ByteBuffer.h"
#include "files/StreamInput.h"

#include <algorithm>

namespace qelFile {
namespace {

constexpr int32_t kCopyPieceSize = 64 << 10;

bool CopyContents(File& source, File& destination)
{
    // Takes 64 KiB of the caller's stack.
    uint8_t piece[kCopyPieceSize];
    // The last round may take `left` below zero, which ends the loop: 150000 bytes go as 65536,
    // 65536 and 18928.
    for (int32_t left = source.GetSize(); left > 0; left -= kCopyPieceSize) {
        const int32_t size = std::min(left, kCopyPieceSize);
        if (source.Read(size, piece) != size || destination.Write(size, piece) != size) {
            return false;
        }
    }
    return true;
}

}  // namespace

FileMount::FileMount(Kind kind, const String& name, std::unique_ptr<FileDevice> device)
    : m_kind(kind), m_name(name), m_device(std::move(device))
{
}

bool FileMount::Exists(const String& path)
{
    // A file that is there but cannot be opened counts as absent.
    return OpenFile(path, OpenMode::Read) != nullptr;
}

bool FileMount::GetFileTime(const String& path, FileTime& time)
{
    return m_filter(path) && m_device->GetFileTime(path.CStr(), time);
}

bool FileMount::DeleteFile(const String& path)
{
    return m_filter(path) && m_device->DeleteFile(path.CStr());
}

std::unique_ptr<File> FileMount::OpenFile(const String& path, OpenMode mode)
{
    return m_filter(path) ? m_device->OpenFile(path.CStr(), mode) : nullptr;
}

std::unique_ptr<DataStream> FileMount::OpenStream(const String& path)
{
    return m_filter(path) ? m_device->OpenStream(path.CStr()) : nullptr;
}

bool FileMount::ReadWholeFile(const String& path, ByteBuffer& contents)
{
    const std::unique_ptr<File> file = OpenFile(path, OpenMode::Read);
    // The -1 tells a failed open from an empty file, whose size of 0 passes the check below.
    const int32_t size = file ? file->GetSize() : -1;
    return size >= 0 && contents.Resize(size) && contents.Grow(size) &&
           file->Read(size, contents.GetData()) == size;
}

bool FileMount::CopyFile(const String& destinationPath, File* source)
{
    if (!source || source->GetSize() < 0) {
        return false;
    }
    std::unique_ptr<File> destination = OpenFile(destinationPath, OpenMode::Write);
    if (!destination) {
        return false;
    }
    const bool copied = CopyContents(*source, *destination);
    // Closes the file, so that it is no longer open when a broken copy is deleted.
    destination.reset();
    if (!copied) {
        DeleteFile(destinationPath);
    }
    return copied;
}

std::unique_ptr<qelResource::StreamInput> FileMount::LoadToInput(const String& path,
                                                                 int32_t ringSize)
{
    std::unique_ptr<DataStream> stream = OpenStream(path);
    // Waiting here turns a failed open into null; otherwise the caller would get an input that is
    // already broken.
    if (!stream || !stream->WaitUntilOpen()) {
        return nullptr;
    }
    return MakeFileObject<qelResource::StreamInput>(std::move(stream), ringSize);
}

AsyncFilePtr FileMount::OpenAsyncFile(const String& path, OpenMode mode)
{
    return m_device->OpenAsyncFile(path.CStr(), mode);
}

std::unique_ptr<DataStream> FileMount::OpenStreamFrom(AsyncFilePtr file)
{
    return m_device->OpenStreamFrom(std::move(file));
}

std::unique_ptr<ArchiveFile> FileMount::OpenArchive(const String& path)
{
    return m_device->OpenArchive(path.CStr());
}

}  // namespace qelFile
