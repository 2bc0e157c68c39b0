/*
 * Prepares what the rest of start-up reads: names for the kinds of allocation, the settings, the
 * log file, the resource paths with their locale, and the archive. The methods pass results on
 * through the shared `Settings` and `ResourcePathManager` rather than through `Game`, so their
 * order matters. The log file and the paths depend on settings that `ReadConfiguration` loads, and
 * `OpenArchive` needs the locale that `ConfigureResourcePaths` has chosen.
 */
#include "game/app/Game.h"

#include "core/app/DevicePath.h"
#include "core/config/Settings.h"
#include "core/log/FileLogDevice.h"
#include "core/log/Log.h"
#include "core/text/StringList.h"
#include "files/streams/ResourcePathManager.h"
#include "files/streams/StreamManager.h"

namespace game {
namespace {

// Starting values only; `ReadConfiguration` stores them before it loads the ini file.
constexpr std::pair<const char*, int32_t> kDisplayDefaults[] = {
    {"HRes", 640},       {"VRes", 480},         {"HPos", 40},      {"VPos", 40},
    {"ETHRes", 640},     {"ETVRes", 480},       {"ETHPos", 40},    {"ETVPos", 40},
    {"SPHRes", 200},     {"SPVRes", 200},       {"SPHPos", 40},    {"SPVPos", 40},
    {"SDHRes", 200},     {"SDVRes", 200},       {"SDHPos", 40},    {"SDVPos", 40},
    {"Bpp", 32},         {"ZBpp", 16},          {"Fullscreen", 0}, {"BackgroundColor", 0},
    {"DisableMouse", 1}, {"DisableGamepad", 0},
};

// Labels for the allocation kinds that the game uses; `RegisterMemoryTags` hands them to the
// allocator's name table one by one.
constexpr std::pair<AllocKind, const char*> kGameAllocKinds[] = {
    {AllocKind::Creature, "Creature"},
    {AllocKind::CreatureFactories, "Creature Factories"},
    {AllocKind::CreatureGroups, "Creature Groups"},
    {AllocKind::CreatureLighting, "Creature Lighting"},
    {AllocKind::Behaviors, "Behaviors"},
    {AllocKind::Camera, "Camera"},
    {AllocKind::ScriptNativeType, "Script NativeType"},
    {AllocKind::Planner, "Planner"},
    {AllocKind::PlannerNode, "Planner Node"},
    {AllocKind::PlannerConnect, "Planner Connect"},
    {AllocKind::PlannerExtra, "Planner Extra"},
    {AllocKind::PlannerEci, "Planner ECI"},
    {AllocKind::PlannerManager, "Planner Manager"},
    {AllocKind::Region, "Region"},
    {AllocKind::SenseLosMap, "Sense LOSMap"},
    {AllocKind::UI, "UI"},
    {AllocKind::Cinematic, "Cinematic"},
    {AllocKind::GGCommon, "GGCommon"},
    {AllocKind::Player, "Player"},
    {AllocKind::GameSensor, "Game Sensor"},
    {AllocKind::Game, "Game"},
    {AllocKind::Radar, "Radar"},
};

/// Where the game keeps a kind of file. Without an extension, the engine's stays.
struct PathLayout {
    PathKind kind;
    const char* folder;
    const char* extension = nullptr;
};

constexpr PathLayout kPathLayouts[] = {
    {PathKind::CellBundle, "levels", ".chn"},
    {PathKind::Region, "levels", ".xml"},
    {PathKind::Model, "objects", ".mdl"},
    {PathKind::Texture, "", ".dds"},
    {PathKind::Animation, "objects", ".anc"},
    {PathKind::AnimationScript, "objects", ".aniscr"},
    {PathKind::Sound, "sounds", ".snd"},
    {PathKind::CreatureClass, "objects", ".etp"},
    {PathKind::Tuning, "objects", ".tun"},
    {PathKind::Effect, "effects"},
    {PathKind::Music, "sounds"},
    {PathKind::CellGeometry, "levels"},
    {PathKind::Lights, "levels"},
    {PathKind::CellLightMaps, "levels"},
    {PathKind::CellVertexLight, "levels"},
    {PathKind::Sample, "sounds", ".spl"},
    {PathKind::SoundStream, "sounds", ".str"},
    {PathKind::Font, "fonts"},
    {PathKind::Shader, "shaders"},
    {PathKind::ExtraData, "xdata", ".xda"},
    {PathKind::Text, "levels", ".txt"},
    {PathKind::LevelMap, "levels", ".map"},
    {PathKind::Cinematic, "", ".cin"},
};

// Lower-cases a copy, so the stored setting keeps its spelling while "English" and "english" come
// out as the same locale name.
String GetLowerCaseSetting(const Symbol& key)
{
    String text(Settings::Get().GetSymbol(key));
    text.ToLower();
    return text;
}

// Registers the locales of `LocaleSet` and then selects one. With "English;French" and no
// `Locale`, both are added in lower case and "english", the first, is selected.
void ConfigureLocales(ResourcePathManager& paths)
{
    StringList locales;
    locales.Split(GetLowerCaseSetting("LocaleSet"_sym), "/\\,;");
    // `Front()` below needs an entry to fall back on, so a list without a usable first name is
    // replaced as a whole.
    if (locales.Get(0).IsEmpty()) {
        locales = {"english"};
    }
    for (const String& locale : locales) {
        paths.AddLocale(Symbol(locale));
    }
    const String chosen = GetLowerCaseSetting("Locale"_sym);
    paths.SetLocale(Symbol(chosen.IsEmpty() ? locales.Front() : chosen));
}

}  // namespace

void Game::RegisterMemoryTags()
{
    for (const auto& [kind, name] : kGameAllocKinds) {
        SetAllocKindName(kind, name);
    }
}

void Game::ReadConfiguration()
{
    Settings& settings = Settings::Get();
    // This has to come before `LoadFile`: run afterwards, it would overwrite the display values
    // that the file had set.
    for (const auto& [key, value] : kDisplayDefaults) {
        settings.SetInt(Symbol(key), value);
    }
    // The medium decides only the default; a path already stored under "ini" takes precedence over
    // it.
    const Symbol defaultPath = IsUsingCD() ? "vantorel/game.ini"_sym : "game.ini"_sym;
    settings.LoadFile(settings.GetSymbol("ini"_sym, defaultPath).ToString());
}

void Game::OpenLogFile()
{
    const Settings& settings = Settings::Get();
    if (const Symbol name = settings.GetSymbol("LogFile"_sym)) {
        SetLogFileName(name.GetText());
    } else if (settings.GetSymbol("logfile"_sym)) {
        // A bare key is read in lower case and names no setting: say so rather than write nothing.
        LogError("the setting \"LogFile\" is refused: its name must be quoted\n");
    }
}

void Game::ConfigureResourcePaths()
{
    // The manager must exist before the locale and folder calls below, and before `OpenArchive`.
    ResourcePathManager::Create();
    ResourcePathManager& paths = ResourcePathManager::Get();
    // Listings stay off unless `LoadOverrideFile` is set to something other than 0.
    paths.SetUseListings(Settings::Get().GetInt("LoadOverrideFile"_sym, 0) != 0);
    ConfigureLocales(paths);
    for (const auto& [kind, folder, extension] : kPathLayouts) {
        paths.SetFolder(kind, Symbol(folder));
        // Null for rows such as `Effect` and `Music`, which set a folder only; `Sample` sets both
        // "sounds" and ".spl".
        if (extension) {
            paths.SetDefaultExtension(kind, Symbol(extension));
        }
    }
}

void Game::OpenArchive()
{
    StreamManager::Get().OpenArchive(Settings::Get().GetSymbol("ArchivePs2"_sym),
                                     ResourcePathManager::Get().GetLocale());
}

bool Game::IsBackgroundMode()
{
    // Looked up afresh on each call, so the answer follows the current settings; without the
    // setting it is false.
    return Settings::Get().GetInt("b"_sym, 0) != 0;
}

}  // namespace game
