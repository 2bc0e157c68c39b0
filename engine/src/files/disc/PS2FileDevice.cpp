/*
 * Builds the full device path from the root and hands it to the class that does the work:
 * PS2FileMsg for asynchronous files, HostFile for blocking ones, IopArchiveFile for sound streams.
 * No file state is kept here.
 */
#include "files/disc/PS2FileDevice.h"

#include "core/app/DevicePath.h"
#include "files/disc/HostFile.h"
#include "files/disc/IopArchiveFile.h"
#include "files/disc/PS2FileMsg.h"

namespace qelFile {

AsyncFilePtr PS2FileDevice::OpenAsyncFile(const char* path, OpenMode mode)
{
    return PS2FileMsg::OpenFile(MakeDevicePath(m_root, path, true).CStr(), mode);
}

std::unique_ptr<File> PS2FileDevice::OpenFile(const char* path, OpenMode mode)
{
    return HostFile::Open(MakeDevicePath(m_root, path, true).CStr(), mode);
}

std::unique_ptr<ArchiveFile> PS2FileDevice::OpenArchive(const char* path)
{
    // The packed archive knows its entries by their long names.
    return IopArchiveFile::Create(m_root, MakeDevicePath(m_root, path, false));
}

}  // namespace qelFile
