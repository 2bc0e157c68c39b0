#pragma once

#include "core/text/String.h"

// The form in which the devices want their paths. It depends on whether the program runs from the
// disc, not on the device.

namespace qelApp {

/// The platform's disc flag, which it sets at start-up. True until then.
void SetUsingCD(bool usingCD);
bool IsUsingCD();

/// "cdrom0:" on disc, else "host0:~/".
const char* GetDeviceRoot();

/// Where the I/O processor's modules are: "/vantorel/bin/" on disc, else "bin/".
const char* GetBinDirectory();

/// On disc, "cdrom0:" and "data/game.ini" give "cdrom0:\DATA\GAME.INI;1", with 8.3 names if
/// `shorten` is set. Otherwise the path only gets '/' for its separators. The path is always on
/// the root's device, even where it begins with a device name of its own.
String MakeDevicePath(const String& root, const String& path, bool shorten);

/// Gives each name of a disc path the 8.3 form under which the disc was mastered.
void MakeShortPath(String& devicePath);

String RemoveSpaces(const String& text);

/// Ends the program with status -1 when the module cannot be loaded.
void LoadIopModule(const char* root, const char* directory, const char* file,
                   const char* arguments = nullptr);

}  // namespace qelApp
