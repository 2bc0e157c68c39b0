#pragma once

#include "core/object/RefPtr.h"
#include "files/streams/ResourcePathManager.h"
#include "files/streams/StreamManager.h"

namespace qelResource {

/// The loaded resource of that name, which is left normalised; null when there is none. Nothing is
/// read from a device. `T` is the type of the loader's resources.
template <class T = RefCounted>
RefPtr<T> GetResourceByName(ResourceLoader& loader, Symbol& name)
{
    NormalizeResourceSymbol(name);
    return static_cast<T*>(StreamManager::Get().DemandLoad(name, loader));
}

}  // namespace qelResource
