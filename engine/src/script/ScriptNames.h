#pragma once

#include "core/text/Symbol.h"

// Names that are interned before the game starts. Do not read them in a static initialiser.

/// The words of the script language. There is no compiler here, so the runtime needs only `kNull`.
namespace qelScript::keywords {

extern const Symbol kVoid, kAnd, kOr, kXor, kNot, kBool, kChar, kInt, kFloat, kString, kTrue,
    kFalse, kEnum, kStruct, kStatic, kNative, kScript, kState, kData, kFunction, kEvent, kSequence,
    kArray, kMap, kWhile, kForEach, kIf, kElse, kSwitch, kCase, kDefault, kReturn, kParallel,
    kSerial, kBranch, kSuper, kStart, kBreak, kContinue, kSleep, kPrivate, kProtected, kPersistent,
    kFinal, kConst, kGroup, kNew, kNull, kSelf, kDebug, kAssert, kWait, kAt, kEvery, kPost, kSend,
    kCast, kNoCreate, kNoEdit, kNoDelete, kExtends, kOverride, kEdit, kDefaultState, kStartFunction,
    kType, kSet, kSize;

}  // namespace qelScript::keywords

/// Names of classes, packages, categories, time groups and messages that several systems share.
namespace qelScript::names {

extern const Symbol kAll, kAnimReel, kBaseCreatureScript, kBaseGunkScript, kBaseScript,
    kChunkDeathEffect, kCamera, kColor, kCreature, kCreatures, kCreatureScript, kDefault, kEffect,
    kErrorNoGameState, kEndOfTickProcessMsg, kFont, kFrontEnd, kGlobal, kGroupName, kLevel,
    kMemUnit, kNative, kNativeRegionScript, kOff, kOn, kOpaque, kOptions, kPlayer, kProcessMsg,
    kStringTable, kSound, kTexture, kTransparent, kTune, kValue, kWalkerScript, kGame, kUi, kPause,
    kGameDebugScale, kEdit, kBaseEnemyScript, kMadWalker, kPowerupHelium;

}  // namespace qelScript::names
