#pragma once

#include "core/containers/StdAllocator.h"

#include <map>

namespace qelSys {

template <class Key, class Value, class Less = std::less<Key>>
using Map = std::map<Key, Value, Less, StdAllocator<std::pair<const Key, Value>>>;

template <class Key, class Value, class Less = std::less<Key>>
using MultiMap = std::multimap<Key, Value, Less, StdAllocator<std::pair<const Key, Value>>>;

/// The address of the value stored under the key, or null.
template <class MapType>
auto* Find(MapType& map, const typename MapType::key_type& key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

/// A copy of the value stored under the key, or the fallback: null, in a registry of pointers.
template <class MapType>
typename MapType::mapped_type Lookup(const MapType& map, const typename MapType::key_type& key,
                                     const typename MapType::mapped_type& fallback = {})
{
    const auto* value = Find(map, key);
    return value ? *value : fallback;
}

}  // namespace qelSys
