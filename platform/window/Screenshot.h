#pragma once

#include "platform/graphics/Graphics.h"

#include <filesystem>
#include <string>

namespace host {

/// Writes a PNG file of the picture, pixel for pixel; of an empty picture, a black screen.
/// On failure `error` says why.
bool WriteScreenshot(const Picture& picture, const std::filesystem::path& path, std::string& error);

/// Has what the screen shows written when the program ends. Writes the file once now, so that a
/// bad path is known before the game runs.
bool WriteScreenshotAtExit(const std::filesystem::path& path, std::string& error);

}  // namespace host
