#pragma once

#include <string_view>

// The I/O processor's loader. Its modules' services are part of the host layer, so a module loads
// without a file; all that is left to do is to remember which ones were asked for.

namespace host {

/// Restarts the I/O processor with a replacement image, which unloads every module.
/// False when the request was not accepted and must be repeated.
bool RebootIoProcessor(std::string_view imagePath);

/// Returns the module's id, or a negative number on failure.
int LoadIoModule(std::string_view path, std::string_view arguments);

/// Whether a module whose path contains `name` has been loaded since the last reboot.
bool IsIoModuleLoaded(std::string_view name);

/// For tests: makes every load fail.
void SetIoModulesFailing(bool failing);

}  // namespace host
