#pragma once

#include "files/streams/StreamLoader.h"
#include "tests/support/files/ArchiveWriter.h"
#include "tests/support/files/BundleWriter.h"
#include "tests/support/files/FileSystemFixture.h"
#include "tests/support/files/ResourceFixture.h"

namespace support {

/// For its lifetime: a temporary disc, and all that it takes to stream bundles from it. Make it
/// before the loaders, and let go of what was streamed before they are destroyed.
///
///     support::StreamFixture streams;
///     DoorLoader loader;
///     const auto loaded = streams.Stream(BundleWriter().Add("door", "vault", payload));
///     EXPECT_NE(loader.Find("vault"_sym), nullptr);
class StreamFixture : public FileSystemFixture, public ResourceFixture {
public:
    /// Puts the bundle on the disc and streams it to its end. The list keeps the resources alive;
    /// it is null when the stream failed.
    RefPtr<BigfileResourceList> Stream(const BundleWriter& bundle) const
    {
        AddDiscFile("streamed.bg2", bundle.GetBytes());
        return StreamFile("streamed.bg2");
    }

    /// The same for a bundle that is on the disc or in the archive already.
    static RefPtr<BigfileResourceList> StreamFile(const String& name)
    {
        const std::unique_ptr<StreamLoader> stream = StreamManager::Get().OpenBigfile(name);
        while (stream && !stream->IsFinished()) {
            StreamManager::Get().Update();
        }
        return stream && !stream->HasFailed() ? stream->GetResourceList() : nullptr;
    }

    /// Puts the archive on the disc and opens it for the current locale. Null when that fails.
    TocArchive* OpenArchive(const Bytes& archive) const
    {
        AddDiscFile("packed.arc", archive);
        StreamManager::Get().OpenArchive("packed.arc"_sym, ResourcePathManager::Get().GetLocale());
        return StreamManager::Get().GetArchive();
    }
};

}  // namespace support
