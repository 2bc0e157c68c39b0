#pragma once

#include "script/binding/BoundDescriptor.h"
#include "tests/support/script/ScriptAssembler.h"

#include <map>

namespace support {

/// The classes that native types link against, declared from the tables that bind them: every
/// native, event, function, member, enumeration and struct, each class in its type's package.
///
///     ScriptAssembler scripts;
///     NativePackages natives(scripts, {GetEngineNativeTypes()});
///     scripts.Class("clock", "basescript").Member("tick", "timer");
///
/// An enumeration is declared an int, and an object of a class that is not known by then a
/// "basescript". The classes that follow go into the assembler's default package, which imports
/// them all.
class NativePackages {
public:
    using Name = const std::string&;

    NativePackages(ScriptAssembler& scripts, const std::vector<NativeTypeSet>& sets);

    /// To give its members initial values, or add to it, before it is assembled.
    AsmClass& GetNativeClass(Name className) const;
    /// The body, empty at first, of a function that a table names. Its parameters are "p0", "p1"...
    AsmCode& GetFunctionBody(Name className, Name function) const;

private:
    std::map<std::string, AsmClass*> m_nativeClasses;
};

}  // namespace support
