#pragma once

#include "platform/graphics/Graphics.h"

#include <filesystem>
#include <string>

namespace host {

/// Writes a PNG file of the picture, pixel for pixel; of an empty picture, a black screen.
/// On failure `error` says why.
bool WriteScreenshot(const Picture& picture, const std::filesystem::path& path, std::string& error);

/// Takes the path for `WriteScreenshotAtExit`, when a picture could replace what is there, and
/// makes nothing yet. On failure `error` says why.
bool CheckScreenshotTarget(const std::filesystem::path& path, std::string& error);

/// Has what the screen shows written to the checked path when the program ends, if there is one.
void WriteScreenshotAtExit();

}  // namespace host
