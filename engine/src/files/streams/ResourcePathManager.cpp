/*
 * Turns resource names into file paths and back. `MakePath` expands a short name with its kind's
 * folder and default extension, while `ResolvePath` starts from a path and finds the kind by
 * extension; both end in `ChooseVersion`, which picks the platform and locale subfolder. That
 * choice rests on the kind's own settings and on the directory listing, which is loaded when the
 * first path is chosen. `ShortenPath` and the normalising functions go the other way, so that
 * different spellings of a resource meet in one name.
 */
#include "files/streams/ResourcePathManager.h"

#include "core/util/ByteBuffer.h"
#include "files/FileSystem.h"
#include "files/streams/DirectoryListing.h"

namespace qelResource {
namespace {

constexpr FilePlatform kOwnPlatform = FilePlatform::Ps2;
// Indexed by `FilePlatform`. An empty name makes `InsertFolder` leave the path alone.
constexpr const char* kPlatformNames[kFilePlatformCount] = {"", "pc", "ps2", "xbox", ""};
// The index of the locale that the constructor adds before any other.
constexpr uint32_t kDefaultLocale = 0;

/// The "." and up to nine characters.
constexpr uint32_t kMaxExtensionLength = 10;

struct KindDefaults {
    PathKind kind;
    const char* folder;
    const char* extension;
    bool perPlatform = false;
};

constexpr bool kPerPlatform = true;

// The constructor files each row under the kind it names, so the rows need not follow the order of
// the enum.
constexpr KindDefaults kKindDefaults[kPathKindCount] = {
    {PathKind::CellBundle, "levels", ".chn"},
    {PathKind::CellText, "levels", ".cht"},
    {PathKind::Region, "levels", ".rgn"},
    {PathKind::Model, "objects", ".mdl"},
    {PathKind::Texture, "", ".tga"},
    {PathKind::Animation, "objects", ".ani"},
    {PathKind::AnimationScript, "objects", ".aniscr"},
    {PathKind::StreamedAnimation, "objects", ".san"},
    {PathKind::Sound, "sounds", ".snd"},
    {PathKind::LipSync, "sounds", ".lip"},
    {PathKind::CreatureClass, "objects", ".etp"},
    {PathKind::Tuning, "objects", ".tun"},
    {PathKind::Reaction, "objects", ".react"},
    {PathKind::Effect, "effects", ".fx"},
    {PathKind::Music, "sounds", ".mus", kPerPlatform},
    {PathKind::CellGeometry, "levels", ".geo"},
    {PathKind::Lights, "levels", ".lit"},
    {PathKind::CellLightMaps, "levels", ".slm"},
    {PathKind::CellVertexLight, "levels", ".vtl"},
    {PathKind::Sample, "sounds", ".spl", kPerPlatform},
    {PathKind::SoundStream, "sounds", ".str", kPerPlatform},
    {PathKind::Conversation, "levels", ".cnv"},
    {PathKind::Font, "fonts", ".fnt"},
    {PathKind::Shader, "shaders", ".xvu"},
    {PathKind::ExtraData, "xdata", ".xda"},
    {PathKind::Text, "", ".txt"},
    {PathKind::Movie, "", ".avi", kPerPlatform},
    {PathKind::LevelMap, "", ".map"},
    {PathKind::Cinematic, "", ".cin"},
};

constexpr size_t ToIndex(FilePlatform platform)
{
    return static_cast<size_t>(platform);
}

// Listing lookups and folder prefixes are compared with case, so paths pass through here before
// they are matched.
String ToCanonicalForm(String path)
{
    path.ReplaceChar('\\', '/');
    path.ToLower();
    return path;
}

bool HasDrive(const String& path)
{
    return path.GetLength() > 1 && path[1] == ':';
}

bool IsAbsolute(const String& path)
{
    return path[0] == '/' || HasDrive(path);
}

/// Returns whether the path began with the prefix.
bool RemovePrefix(String& path, const String& prefix)
{
    const bool found = path.View().starts_with(prefix.View());
    if (found) {
        path = path.Substr(prefix.GetLength());
    }
    return found;
}

/// Returns the text from the path's last "." on, which may take in folders, and cuts it off; ""
/// when there is no ".".
String CutFromLastDot(String& path)
{
    const uint32_t mark = path.FindLastOfCStr(".");
    if (mark == String::kNone) {
        return {};
    }
    // `std::exchange` returns the old, whole path, and the extension is cut from that:
    // "door/door.mdl" leaves "door/door" and gives ".mdl".
    return std::exchange(path, path.Substr(0, mark)).Substr(mark);
}

/// Returns the extension of the path's last component, with its "."; "" when it has none.
String CutExtension(String& path)
{
    // Looks for whichever of the two comes last. In "v1.2/door" that is the slash, so the dot in
    // the folder is not taken for an extension.
    const uint32_t mark = path.FindLastOfCStr("/.");
    if (mark == String::kNone || path[mark] != '.') {
        return {};
    }
    return std::exchange(path, path.Substr(0, mark)).Substr(mark);
}

/// Moves a file into a subfolder of its own folder.
void InsertFolder(String& path, const char* folder)
{
    const uint32_t slash = path.ReverseFind('/');
    const uint32_t fileName = slash == String::kNone ? 0 : slash + 1;
    if (*folder) {
        // "objects/door/door.mdl" with "ps2" becomes "objects/door/ps2/door.mdl".
        path = path.Substr(0, fileName) + folder + "/" + path.Substr(fileName);
    }
}

}  // namespace

ResourcePathManager::ResourcePathManager()
{
    // Must come first, as index 0 stands for the default locale throughout.
    AddLocale(g_defaultSymbol);
    for (const auto& [kind, folder, extension, perPlatform] : kKindDefaults) {
        SetFolder(kind, Symbol(folder));
        SetDefaultExtension(kind, Symbol(extension));
        if (perPlatform) {
            for (const FilePlatform platform :
                 {FilePlatform::Pc, FilePlatform::Ps2, FilePlatform::Xbox}) {
                // An empty extension keeps the default one; the call is made for its other effect,
                // which is to give the kind a platform folder.
                SetPlatformExtension(kind, platform, kEmptySymbol);
            }
        }
    }
    // Has to follow the loop, which sets this same extension to empty.
    SetPlatformExtension(PathKind::Movie, FilePlatform::Ps2, ".pss"_sym);
    // Textures differ by platform, yet share one folder.
    GetRecord(PathKind::Texture).extensions[ToIndex(FilePlatform::Ps2)] = ".raw"_sym;
}

ResourcePathManager::~ResourcePathManager() = default;

void ResourcePathManager::AddLocale(const Symbol& locale)
{
    m_locales.PushBack(locale);
}

bool ResourcePathManager::SetLocale(const Symbol& locale)
{
    const int index = m_locales.IndexOf(locale);
    // An unknown locale leaves the current one in force.
    if (index == Array<Symbol>::kNotFound) {
        return false;
    }
    m_currentLocale = index;
    return true;
}

const char* ResourcePathManager::GetPlatform()
{
    return kPlatformNames[ToIndex(kOwnPlatform)];
}

void ResourcePathManager::SetFolder(PathKind kind, const Symbol& folder)
{
    String text = ToCanonicalForm(folder.ToString());
    RemovePrefix(text, "/");
    // Keeps the first component alone: "/Levels/City" becomes "levels".
    const Symbol component(text.Substr(0, text.FindFirstOfCStr("/")));
    // `ShortenPath` tries these folders in turn, so the list holds no empty or repeated entry. A
    // folder that a later call replaces stays in it.
    if (component && !m_folders.Contains(component)) {
        m_folders.PushBack(component);
    }
    GetRecord(kind).folder = component;
}

void ResourcePathManager::SetDefaultExtension(PathKind kind, const Symbol& extension)
{
    GetRecord(kind).extensions[ToIndex(FilePlatform::Default)] = extension;
}

void ResourcePathManager::SetPlatformExtension(PathKind kind, FilePlatform platform,
                                               const Symbol& extension)
{
    GetRecord(kind).extensions[ToIndex(platform)] = extension;
    GetRecord(kind).hasPlatformFolder[ToIndex(platform)] = true;
}

String ResourcePathManager::GetFolder(PathKind kind) const
{
    const Symbol& folder = GetRecord(kind).folder;
    // The slash is part of the result, so callers can put a name straight behind it, also when the
    // kind has no folder.
    return folder ? SymbolConcat(folder, "/") : String();
}

String ResourcePathManager::GetDefaultExtension(PathKind kind) const
{
    return GetRecord(kind).extensions[ToIndex(FilePlatform::Default)].ToString();
}

void ResourcePathManager::LoadDirectoryListings()
{
    // Created before the file is tried, so that `ChooseVersion` has an empty listing to search
    // when there is no file, and does not try to load it again.
    m_listing.reset(new (AllocKind::QelSys) DirectoryListing);
    FileMount* mount = FileSystem::GetDefaultMount();
    ByteBuffer text;
    if (m_useListings && mount && mount->ReadWholeFile(GetListingFileName(), text)) {
        m_listing->Parse({reinterpret_cast<const char*>(text.GetData()), text.GetSize()},
                         m_locales.GetCount());
    }
}

String ResourcePathManager::MakePath(PathKind kind, const String& name, FilePlatform platform,
                                     uint32_t locale)
{
    // The defaults mean "the present one" here: platform `Default` becomes `kOwnPlatform`, and
    // locale 0 becomes the current locale.
    return ChooseVersion(GetRecord(kind), ResolveName(kind, ToCanonicalForm(name)),
                         platform == FilePlatform::Default ? kOwnPlatform : platform,
                         locale == kDefaultLocale ? m_currentLocale : locale);
}

String ResourcePathManager::ResolvePath(const String& path)
{
    const String canonical = ToCanonicalForm(path);
    String stem = canonical;
    // Cuts the extension from a copy, since `ChooseVersion` needs the path with it.
    const KindRecord* kind = FindRecord(CutExtension(stem));
    // An extension that no kind has still goes through the listing, with a default `KindRecord`.
    return ChooseVersion(kind ? *kind : KindRecord(), canonical, kOwnPlatform, m_currentLocale);
}

String ResourcePathManager::ShortenPath(const String& path) const
{
    constexpr uint32_t kDriveLength = 2;
    String shortened = HasDrive(path) ? path.Substr(kDriveLength) : path;
    shortened.ReplaceChar('\\', '/');

    const auto removeFolder = [&](const Symbol& folder) {
        return folder && RemovePrefix(shortened, SymbolConcat(folder, "/"));
    };
    // The extension is cut off whether or not a kind has it. When one does, only that kind's
    // folder is removed: "objects/door/door.mdl" gives "door/door".
    if (const KindRecord* kind = FindRecord(CutFromLastDot(shortened))) {
        removeFolder(kind->folder);
        return shortened;
    }
    // Without a known kind, the first folder that matches is removed and no more.
    for (const Symbol& folder : m_folders) {
        if (removeFolder(folder)) {
            break;
        }
    }
    return shortened;
}

/// The first kind that has the extension on any platform, or null.
const ResourcePathManager::KindRecord*
ResourcePathManager::FindRecord(const String& extension) const
{
    // An empty extension must not be searched for: kinds such as `Music` store empty symbols for
    // their platforms and would match it.
    if (const Symbol wanted(extension); wanted) {
        for (const KindRecord& kind : m_kinds) {
            if (std::ranges::count(kind.extensions, wanted) > 0) {
                return &kind;
            }
        }
    }
    return nullptr;
}

/// The path of the version of the file that belongs to no platform and no locale.
String ResourcePathManager::ResolveName(PathKind kind, String name) const
{
    if (IsAbsolute(name)) {
        return name;
    }
    if (RemovePrefix(name, "$")) {
        // "$" keeps the kind's folder out: "$/fonts/small" becomes "fonts/small".
        RemovePrefix(name, "/");
    } else if (name.FindFirstOfCStr("/") != String::kNone) {
        name = GetFolder(kind) + name;
    } else if (kind == PathKind::CreatureClass || kind == PathKind::Tuning) {
        name = GetFolder(kind) + (s_classFileLookup ? s_classFileLookup(name) : String());
    } else {
        // A bare name is taken as a file in a folder of its own name: the model "door" becomes
        // "objects/door/door.mdl" once the extension is added below.
        name = GetFolder(kind) + name + "/" + name;
    }
    // An extension that came with the name gives way to the kind's default.
    CutExtension(name);
    return name + GetDefaultExtension(kind);
}

String ResourcePathManager::ChooseVersion(const KindRecord& kind, const String& path,
                                          FilePlatform platform, uint32_t locale)
{
    // The listing is parsed for the locales known at this moment, so they should be added before
    // the first path is asked for.
    if (!m_listing) {
        LoadDirectoryListings();
    }
    if (IsAbsolute(path)) {
        return path;
    }
    // Null for an unlisted path, which makes every `isListed` below false; the kind's settings
    // then decide alone.
    const DirectoryListing::Versions* versions = m_listing->Find(path);
    const auto isListed = [&](FilePlatform forPlatform, uint32_t forLocale) {
        return versions && versions->Has(forPlatform, forLocale);
    };
    const char* platformName = kPlatformNames[ToIndex(platform)];

    String chosen = path;
    bool needsPlatformFolder = kind.hasPlatformFolder[ToIndex(platform)];
    // The most specific version wins: platform and locale together, then the locale alone, then
    // the platform in the default locale.
    if (isListed(platform, locale)) {
        InsertFolder(chosen, platformName);
        // Each folder goes directly before the file name, so the locale ends up inside the
        // platform: "sounds/a/a.str" becomes "sounds/a/ps2/french/a.str".
        InsertFolder(chosen, m_locales[locale].GetText());
        needsPlatformFolder = false;
    } else if (locale != kDefaultLocale && isListed(FilePlatform::Default, locale)) {
        // The platform folder may still follow below, if the kind asks for one, and then lies
        // inside the locale's.
        InsertFolder(chosen, m_locales[locale].GetText());
    } else if (isListed(platform, kDefaultLocale)) {
        needsPlatformFolder = true;
    }
    if (needsPlatformFolder) {
        InsertFolder(chosen, platformName);
    }

    if (const String extension(kind.extensions[ToIndex(platform)]); !extension.IsEmpty()) {
        // Done after the lookup, so the listing is searched with the extension that the path came
        // with. On `Ps2` the texture "door/door.tga" becomes "door/door.raw" here.
        chosen.Replace(chosen.ReverseFind('.'), kMaxExtensionLength, extension.CStr(),
                       extension.GetLength());
    }
    // The root is added last, because listed paths do not include it.
    return m_root + chosen;
}

/// "english_french.dir"; "default.dir" only when no locale has been added.
String ResourcePathManager::GetListingFileName() const
{
    String name;
    // Skips the default locale as soon as there is another.
    for (uint32_t i = m_locales.GetCount() > 1 ? 1 : 0; i < m_locales.GetCount(); ++i) {
        name += name.IsEmpty() ? "" : "_";
        name += m_locales[i].GetText();
    }
    return m_root + name + ".dir";
}

void NormalizeResourceName(String& name)
{
    // Lower case has to come first, as `ShortenPath` compares folder names exactly and does not
    // change case itself.
    name = ResourcePathManager::Get().ShortenPath(ToCanonicalForm(name));
    const uint32_t slash = name.FindFirstOfCStr("/");
    // Undoes the doubling of `ResolveName`: "door/door" becomes "door", while "a/b/b" stays, since
    // just the first slash is looked at. The test for `slash > 0` keeps "/" from shrinking to an
    // empty name.
    if (slash != String::kNone && slash > 0 && name.Substr(0, slash) == name.Substr(slash + 1)) {
        name.Resize(slash);
    }
}

void NormalizeResourceSymbol(Symbol& name)
{
    String text = name.ToString();
    NormalizeResourceName(text);
    name = Symbol(text);
}

}  // namespace qelResource
