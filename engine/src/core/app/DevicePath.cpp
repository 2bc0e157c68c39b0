/*
 * Turns the program's own paths into the spelling that the disc or the host device expects. One
 * shared flag decides the root, the module directory and the spelling together, so it has to be
 * settled before a path is made. Disc paths are upper-cased, given backslashes and a version
 * suffix, and shortened last if asked. Module loading builds on the same steps.
 */
#include "core/app/DevicePath.h"

#include "platform/kernel/IoProcessor.h"
#include "platform/kernel/Process.h"

namespace qelApp {
namespace {

constexpr const char* kVersionSuffix = ";1";
constexpr uint32_t kMaxBase = 8;
constexpr uint32_t kMaxExtension = 3;
constexpr uint32_t kShortStem = 6;
constexpr uint32_t kDrivePrefixLength = 3;
constexpr int kModuleFailureStatus = -1;

bool g_usingCD = true;

String ToDiscSpelling(const String& path)
{
    String result;
    for (const char ch : path) {
        const bool lower = ch >= 'a' && ch <= 'z';
        result += ch == '/' ? '\\' : lower ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    return result;
}

bool HasDrivePrefix(const String& discPath)
{
    // The length is checked first, because a short path need not have the two characters that are
    // indexed.
    return discPath.GetLength() >= kDrivePrefixLength && discPath[1] == ':' && discPath[2] == '\\';
}

String AddTail(const String& name)
{
    return name.Substr(0, kShortStem) + "~1";
}

/// For a directory's name, and for that of a file before its extension.
String ShortenBase(const String& name, bool forceTail = false)
{
    // A space rules out even a short name: "MY MAP" becomes "MYMAP~1".
    const bool fits = name.GetLength() <= kMaxBase && name.FindCStr(" ") == String::kNone;
    return fits && !forceTail ? name : AddTail(RemoveSpaces(name));
}

String ShortenFileName(const String& name)
{
    const uint32_t dot = name.FindCStr(".");
    if (dot == String::kNone) {
        return name.GetLength() > kMaxBase ? AddTail(name) : name;  // Keeps its spaces.
    }
    const String extension = name.Substr(dot + 1);
    // A longer extension is cut, and it also forces the tail onto a stem that would fit:
    // "GAME.INIT" becomes "GAME~1.INI".
    return ShortenBase(name.Substr(0, dot), extension.GetLength() > kMaxExtension) + "." +
           extension.Substr(0, kMaxExtension);
}

}  // namespace

void SetUsingCD(bool usingCD)
{
    g_usingCD = usingCD;
}

bool IsUsingCD()
{
    return g_usingCD;
}

const char* GetDeviceRoot()
{
    return g_usingCD ? "cdrom0:" : "host0:~/";
}

const char* GetBinDirectory()
{
    return g_usingCD ? "/vantorel/bin/" : "bin/";
}

String MakeDevicePath(const String& root, const String& path, bool shorten)
{
    if (!g_usingCD) {
        String hostPath = path;
        hostPath.ReplaceChar('\\', '/');
        return root + hostPath;
    }

    String discPath = ToDiscSpelling(path);
    if (HasDrivePrefix(discPath)) {
        discPath = discPath.Substr(kDrivePrefixLength);
    } else if (discPath[0] != '\\') {
        discPath = "\\" + discPath;
    }
    // File names on an ISO 9660 disc carry a version number, which belongs to the path.
    String result = root + discPath + kVersionSuffix;
    if (shorten) {
        MakeShortPath(result);
    }
    return result;
}

void MakeShortPath(String& devicePath)
{
    uint32_t separator = devicePath.FindCStr("\\");
    if (separator == String::kNone) {
        return;
    }
    uint32_t start = separator + 1;
    // Everything up to the first backslash, such as the device name, is copied unchanged.
    String result = devicePath.Substr(0, start);
    while ((separator = devicePath.FindCStr("\\", start)) != String::kNone) {
        result += ShortenBase(devicePath.Substr(start, separator - start)) + "\\";
        start = separator + 1;
    }
    const String name = devicePath.Substr(start);
    // The version suffix comes off before shortening and goes back on after it. Otherwise "INI;1"
    // would count as an extension of five characters and force a tail.
    devicePath =
        result + ShortenFileName(name.Substr(0, name.FindCStr(kVersionSuffix))) + kVersionSuffix;
}

String RemoveSpaces(const String& text)
{
    String result;
    for (const char ch : text) {
        if (ch != ' ') {
            result += ch;
        }
    }
    return result;
}

void LoadIopModule(const char* root, const char* directory, const char* file, const char* arguments)
{
    const String path = MakeDevicePath(root, String(directory) + file, true);
    // The length includes the terminating null, so "thpri=45,46" is passed as 12 bytes. Null
    // arguments give an empty view.
    const std::string_view argumentBytes =
        arguments ? std::string_view(arguments, std::strlen(arguments) + 1) : std::string_view();
    if (host::LoadIoModule(path.View(), argumentBytes) < 0) {
        host::Exit(kModuleFailureStatus);
    }
}

}  // namespace qelApp
