/*
 * Opens the packed archive on the stream-file server and keeps the one handle that sound streams
 * borrow. Init drops an earlier handle first, so it can be called again, and Close resets the
 * handle, so a second Close does nothing.
 */
#include "files/disc/IopFile.h"

#include "core/app/DevicePath.h"
#include "files/PS2FileSystem.h"
#include "files/streams/StreamManager.h"
#include "files/streams/TocArchive.h"

#include <utility>

namespace qelFile {

const qelResource::TocArchive* IopFile::GetArchive()
{
    using qelResource::StreamManager;
    return StreamManager::Exists() ? StreamManager::Get().GetArchive() : nullptr;
}

void IopFile::Init()
{
    if (const qelResource::TocArchive* const archive = GetArchive()) {
        Close();
        const String path =
            MakeDevicePath(PS2FileSystem::Get().GetRoot(), archive->GetPath(), true);
        int32_t size = 0;
        s_handle = iopOpen(path.CStr(), size);
    }
}

void IopFile::Close()
{
    if (s_handle != host::kNoStreamFile) {
        iopClose(std::exchange(s_handle, host::kNoStreamFile));
    }
}

}  // namespace qelFile
