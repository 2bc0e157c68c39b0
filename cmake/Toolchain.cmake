# Compiler and linker settings shared by every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_SANITIZE
    "-Og -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all")

add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
add_compile_options(-fno-exceptions -ffp-contract=off -fno-math-errno)

# Loaders and the interpreter look at raw words through typed pointers.
add_compile_options(-fno-strict-aliasing)

# Code and statics lie below 2 GB, and every function keeps an address of its own.
add_compile_options(-fno-pie)
add_link_options(-no-pie)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fno-ipa-icf)
    # These fire on sound code once the standard library is inlined into it.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
    # An allocator that is out of memory returns null, and no constructor may run then.
    add_compile_options(-fcheck-new)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold HAVE_MOLD)
if(HAVE_MOLD)
    add_link_options(-fuse-ld=mold)
endif()
