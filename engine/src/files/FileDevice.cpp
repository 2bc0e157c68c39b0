/*
 * The fallback openings, in which an AsyncFile is wrapped in a BufferedFile for access that waits,
 * or in a SectorStream for reading ahead.
 */
#include "files/FileDevice.h"

#include "files/device/BufferedFile.h"
#include "files/device/SectorStream.h"

namespace qelFile {

std::unique_ptr<File> FileDevice::OpenFile(const char* path, OpenMode mode)
{
    return BufferedFile::Create(OpenAsyncFile(path, mode));
}

std::unique_ptr<File> FileDevice::OpenFileFrom(AsyncFilePtr file)
{
    return BufferedFile::Create(std::move(file));
}

std::unique_ptr<DataStream> FileDevice::OpenStream(const char* path)
{
    // The qualified call bypasses an override of OpenStreamFrom, so a device that replaces that
    // one must replace this one too.
    return FileDevice::OpenStreamFrom(OpenAsyncFile(path, OpenMode::Read));
}

std::unique_ptr<DataStream> FileDevice::OpenStreamFrom(AsyncFilePtr file)
{
    return file ? MakeFileObject<SectorStream>(std::move(file)) : nullptr;
}

}  // namespace qelFile
