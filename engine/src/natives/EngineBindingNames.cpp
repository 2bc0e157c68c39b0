/*
 * Turns a fixed table of names into symbols, once per run and in table order, and keeps those
 * symbols until the process ends. Both entry points lead to the same guarded loop, so whichever is
 * called first does the work and later calls return at once. The symbols are built in raw static
 * storage whose destructor does nothing. The table itself is constant data and can be read before
 * or after the interning. A name's place in it matters as much as its spelling, because the place
 * decides when the name is interned.
 */
#include "natives/EngineBindingNames.h"

#include "core/text/Symbol.h"

#include <array>
#include <memory>

namespace qelNatives {
namespace {

// The one priority that lets the interning run. Both the check and `InitEngineBindingUnitStatics`
// use this constant, so they cannot drift apart.
constexpr uint32_t kStaticsPriority = 0xffff;

// clang-format off
constexpr std::array<const char*, 448> kNames = {
    "BoneTracker", "bonetracker", "native", "BoneModifier", "bonemodifier", "default",
    "moverelative", "startsound", "stop", "isrunning", "spawnsound", "startlipsound", "play",
    "setvolume", "setpan", "setpitch", "setmaxdist", "setsoundnotify", "fadeandstop",
    "setvolumewait", "setpanwait", "setpitchwait", "setmaxdistwait", "getvolume", "getpan",
    "getpitch", "getmaxdist", "Sound", "sound", "restart", "isattractmode", "isdemomode", "System",
    "system", "count", "getwaypoint", "Waypoints", "waypoints", "loadoverlayregion",
    "nativeregionscript", "NativeRegionScript", "isloaded", "isdumped", "Cell", "cell", "AnimReel",
    "animreel", "startcinematic", "skip", "isplaying", "Cinematic", "cinematic", "setvalue",
    "setred", "setgreen", "setblue", "setalpha", "getred", "getgreen", "getblue", "getalpha",
    "Color", "color", "getscript", "getname", "getregionname", "getposition", "getrotation",
    "isnull", "Creature", "creature", "setcreature", "setposition", "setrotation",
    "translaterootmatrix", "translateto", "rotatexby", "rotateyby", "rotatezby", "rotateaxisby",
    "rotatezaround", "CreatureController", "creaturecontroller", "getid", "enable", "disable",
    "setrangecallback", "getcreaturesinrange", "iscreatureinrange", "CreatureSensor",
    "creaturesensor", "get", "CreatureList", "creaturelist", "removecreature", "CreatureGroup",
    "creaturegroup", "setregionfromcreature", "spawncreature", "getlastspawn", "CreatureSpawner",
    "creaturespawner", "isdefault", "getascent", "getbaseheight", "getleading", "getspacewidth",
    "getlineheight", "Font", "font", "setgloballightmodulation", "animategloballightmodulation",
    "stopgloballightmodulation", "isgloballightmodulated", "getgloballightmodulation",
    "addcreatureglowlight", "flickerglowlight", "removeglowlight", "removeallglowlights",
    "getcellambient", "getcellambientnearcreature", "setcellambient", "setcellambientnearcreature",
    "Lighting", "lighting", "clone", "getpivot", "isvisible", "show", "Model", "model", "getpos",
    "getrot", "getuserdata", "setuserdata", "gettype", "settype", "getsymbol", "getindex",
    "isvalid", "NavPoint", "navpoint", "firstpoint", "lastpoint", "nextpoint", "prevpoint",
    "getclosestpoint", "getclosestpointwithsymbol", "getclosestpointwithuserdata", "getpoint",
    "findnavpointbysymbol", "size", "NavSet", "navset", "setxyz", "setpivot", "getworldposition",
    "getworldrotation", "attachtopivot", "detachfrompivot", "Pivot", "pivot", "isempty", "reset",
    "getdorskspawner", "getcreatureinregionbyname", "unlockregion", "Region", "region", "getx",
    "gety", "getz", "setx", "sety", "setz", "add", "isequal", "length", "lengthsquared", "Position",
    "position", "getwidth", "getheight", "startanimfps", "startanimspf", "stopanim", "resetanim",
    "RenderTextureAnim", "rendertextureanim", "rotatez", "Rotation", "rotation", "SimGroup",
    "simgroup", "setmute", "setpause", "setmaxplayingsounds", "ismuted", "ispaused",
    "getmaxplayingsounds", "SoundGroup", "soundgroup", "setsoundcallback", "SoundSensor",
    "soundsensor", "clear", "StringList", "stringlist", "getstring", "StringTable", "stringtable",
    "addtextureclip", "settextureframe", "playtextureanim", "starttextureanim",
    "startalltextureanims", "stoptextureanim", "getnummaterialtextures", "TextureAnim",
    "textureanim", "istransparent", "settransparent", "Texture", "texture", "Terrain", "terrain",
    "setscrollingcreature", "setscrollingterrain", "scrolltexture", "TextureScroll",
    "texturescroll", "setcallback", "starttimer", "islooping", "Timer", "timer", "loadcinematic",
    "stopcinematic", "animserverscript", "AnimServerScript", "isbusy", "predictregionload",
    "predictregiondump", "predictregionauto", "predictcellload", "predictcelldump",
    "predictcellauto", "registerforstreamevents", "unregisterforstreamevents", "WorldStreaming",
    "worldstreaming", "basecreaturescript", "oncontextaction", "BaseCreatureScript", "getstate",
    "join", "printstring", "printnumber", "printint", "logstring", "lognumber", "logint", "random",
    "randomint", "distance", "degtorad", "radtodeg", "terrainbyname", "terrainvalid",
    "creaturevalid", "creatureequal", "doesnamedcreatureexist", "creaturebyname",
    "iscreatureoftype", "killcreature", "hibernatecreature", "unhibernatecreature",
    "getregionscript", "setfsfxmode", "stopfsfx", "fullscreenblur", "impulsefsfx", "distortfsfx",
    "speedfsfx", "flarefsfx", "shadowfsfx", "phasefsfx", "fadeillusionfsfx", "fsfxsetcreaturemask",
    "fsfxsettimeoffset", "isps2platform", "basescript", "ontimer", "onsignal", "onstreamingevent",
    "onverticalcamerajitterdone", "onsidecamerajitterdone", "onforwardcamerajitterdone",
    "onconversationreply", "BaseScript", "getnummaterials", "createbonepivot", "getboneposition",
    "getbonerotation", "getvelocity", "creatureself", "isanimrunning", "getanimationduration",
    "setanimationtime", "playanimation", "playanimreel", "playexternanimation",
    "playlinkedanimation", "trackcreature", "startanimation", "startexternanimation",
    "startanimreel", "hasnamedanimation", "hasnamedexternanimation", "lipsync",
    "createbonemodifier", "setbonemodifiertranslation", "setbonemodifierrotation",
    "setbonemodifierscale", "setbonemodifiertransform", "createbonetracker",
    "limitbonetrackrotation", "setmaxbonetrackrotationspeed", "bonetrackcreature",
    "bonetrackposition", "stopbonetracking", "killbonetracker", "addboneribbon",
    "setboneribbontexture", "setboneribbonalphafade", "setallboneribbonalphafade", "killboneribbon",
    "killallboneribbons", "setuptextureshadow", "clearshadow", "startscreencut", "startfade",
    "startcreaturefade", "startcreaturehilit", "wasdrawnlastframe", "enablecreaturelighting",
    "starttextureblend", "stoptextureblend", "settextureblend", "settexture", "settextureindex",
    "forcemodellod", "cancelforcedmodellod", "setbendydata", "startvmoanimation",
    "startvmoanimationterrain", "stopvmoanimation", "stopvmoanimationterrain", "setvmospeed",
    "setvmospeedterrain", "setvmopalette", "setvmopaletteterrain", "disableeditmodesimulate",
    "enablesimtimeaccumulatewhileculled", "disablesimcull", "enablesimcull", "enableportal",
    "enableportalbyadjacentcellname", "headingrelativetopos", "setmusicvar", "setreverbtype",
    "setreverbvolume", "unloadbank", "setsoundlistenercreaturerelative",
    "setsoundlistenercamerarelative", "getmaxstreams", "setmaxstreams", "waitforsoundtoplay",
    "disablecollision", "enablecollision", "enablecameracollision", "getclosestnavset", "getnavset",
    "creaturescript", "targetreached", "setanimationtoend", "oncinematiclink", "oncinematicunlink",
    "oncinematicevent", "gethitdata", "ongethit", "onhitbyprojectile", "onboomerangreturn",
    "onhitbylaser", "onplayerinrange", "onplayeroutofrange", "onplayerinlos", "onplayeroutoflos",
    "oncreatureinrange", "oncreatureoutofrange", "onfirstcreatureinrange",
    "onlastcreatureoutofrange", "onrangesignal", "onheardsound", "onplayerbehavior",
    "oncreatureattackdone", "oncreaturefiregun", "oncreaturegetupdone", "anim_accummotion",
    "anim_ignoremotion", "anim_ispaused", "gethitaccepted", "wantplayerbehaviorevents",
    "CreatureScript", "registerwaiter", "unregisterwaiter", "regionwaiter", "ongotcritter",
    "RegionWaiter", "numlayers", "islayerplaying", "playrandomlayer", "waitalllayers", "waitlayer",
    "playlayer", "startlayer", "stoplayer", "setlayerpitch", "setlayervolume", "soundscript",
    "SoundScript", "navpointplacer", "NavPointPlacer", "rebuild", "text3dscript", "doc", "textkey",
    "value", "alignment", "positiveformat", "negativeformat", "commas", "textcolor", "textfont",
    "scalewidth", "scaleheight", "textkeytable", "Text3DScript"
};
// clang-format on

/// References that are never dropped, whatever order the program's statics end in.
union KeptSymbols {
    // A union whose member has a constructor that is not trivial needs one of its own. The empty
    // body builds no symbol: the storage stays raw until the interning loop fills it, so nothing
    // is interned merely because this static exists.
    KeptSymbols() {}
    // Runs no destructor for the symbols, so their references outlast this object. Statics
    // elsewhere that still use one of these names while the program ends do not depend on being
    // destroyed before this one.
    ~KeptSymbols() {}

    // One slot for each entry of the table, at the same index. The size follows `kNames`, whose
    // own count is written out by hand: with more names than the count the table does not compile,
    // and with fewer the remaining entries would be null pointers.
    std::array<Symbol, kNames.size()> symbols;
};

// Must not be read before the interning has run, since no symbol has been constructed in it until
// then.
KeptSymbols s_kept;
// Initialised with a constant, so it is already false when the first dynamic initialiser of any
// unit runs, however early the interning is called.
bool s_interned = false;

}  // namespace

// The parameters have the form of a compiler's call for a unit's static construction and
// destruction. Of the possible calls only one does anything: the first with `initialise` true and
// the priority 0xffff. For example, (true, 100) and (false, 0xffff) both return without touching
// the symbols or the flag, so a proper call after them still works.
void InternEngineBindingSymbols(bool initialise, uint32_t priority)
{
    // The last condition protects the storage: a second pass would construct new symbols over
    // living ones, whose destructors would never have run.
    if (!initialise || priority != kStaticsPriority || s_interned) {
        return;
    }
    // Set before the loop, so a call that came back here while the names are being interned would
    // return instead of starting again at the first name.
    s_interned = true;
    // Strictly ascending, because the order is the point. "BoneTracker" is interned at step 0,
    // "bonetracker" at 1 and "native" at 2, and the last step is 447. A name put in before
    // "native" would move it to step 3 and every later name one step on. A name shared by several
    // types keeps its first place: "play" comes at step 12, among the sound names, and is not
    // listed again beside "startcinematic", though the cinematic type binds it too.
    for (size_t i = 0; i < kNames.size(); ++i) {
        // Constructs in place rather than assigning, since an assignment would treat the raw
        // storage as an existing symbol.
        std::construct_at(&s_kept.symbols[i], kNames[i], false);
    }
}

void InitEngineBindingUnitStatics()
{
    // Passes the two values that the guard accepts, so this call does the work unless the other
    // entry point has done it already.
    InternEngineBindingSymbols(true, kStaticsPriority);
}

std::span<const char* const> GetEngineBindingNames()
{
    // A view of constant static data: it stays valid for the whole run, and does not need the
    // interning to have happened.
    return kNames;
}

}  // namespace qelNatives
