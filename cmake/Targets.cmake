# The few kinds of target that the tree is made of. A folder's CMakeLists.txt is one call.

# Adds every folder below the given ones that has a CMakeLists.txt.
function(vantorel_add_folders)
    foreach(root IN LISTS ARGN)
        file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt)
        foreach(list IN LISTS lists)
            cmake_path(GET list PARENT_PATH folder)
            add_subdirectory(${folder})
        endforeach()
    endforeach()
endfunction()

# One library made of all the folder libraries below `root`.
function(vantorel_layer name root)
    add_library(${name} INTERFACE)
    set(VANTOREL_LAYER ${name})
    vantorel_add_folders(${root})
endfunction()

# The current folder's files, less those of subfolders that are targets of their own.
function(vantorel_glob result pattern)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${pattern})
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS CMakeLists.txt)
    list(REMOVE_ITEM lists ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        foreach(file IN LISTS files)
            cmake_path(IS_PREFIX folder ${file} nested)
            if(nested)
                list(REMOVE_ITEM files ${file})
            endif()
        endforeach()
    endforeach()
    set(${result} ${files} PARENT_SCOPE)
endfunction()

# vantorel_library(name USES libraries...): the current folder as a static library.
function(vantorel_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" USES)
    vantorel_glob(sources *.cpp)
    vantorel_glob(headers *.h)

    add_library(${name} STATIC ${sources} ${headers})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
    target_include_directories(${name} PUBLIC
        ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/engine/src)
    target_link_libraries(${name} PUBLIC ${arg_USES})
    if(VANTOREL_LAYER)
        target_link_libraries(${VANTOREL_LAYER} INTERFACE ${name})
    endif()
endfunction()

# vantorel_tests(name USES libraries...): the current folder as one test executable.
# vantorel_tests(name [EACH] USES libraries...): the current folder's tests as one executable.
# EACH makes every test a test of its own for ctest, so that long ones run side by side.
function(vantorel_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "EACH" "" USES)
    vantorel_glob(sources *.cpp)
    add_executable(${name} ${sources})
    # Test bodies are long and run once: optimising them costs more than it saves.
    target_compile_options(${name} PRIVATE -O0)
    target_link_libraries(${name} PRIVATE ${arg_USES} support_main)
    if(arg_EACH)
        gtest_discover_tests(${name} EXTRA_ARGS --gtest_brief=1 DISCOVERY_TIMEOUT 120)
    else()
        add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    endif()
endfunction()

# Holds every include of the tree to the USES lists above, once for the whole tree, whenever a
# source or a CMake file changes; and tests that check by planting faults in a copy of the tree.
function(vantorel_check_layers)
    set(folders engine game platform tests sample bench)
    list(TRANSFORM folders PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE roots)
    set(patterns)
    foreach(root IN LISTS roots)
        list(APPEND patterns ${root}/*.h ${root}/*.cpp ${root}/*.inl ${root}/CMakeLists.txt)
    endforeach()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})

    set(check ${PROJECT_SOURCE_DIR}/scripts/check_layers.py)
    set(stamp ${PROJECT_BINARY_DIR}/layers.stamp)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${Python3_EXECUTABLE} ${check} ${PROJECT_SOURCE_DIR}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${check} ${files}
        COMMENT "Checking that every include follows the layers"
        VERBATIM)
    add_custom_target(layer_check ALL DEPENDS ${stamp})

    add_test(NAME layer_check_tests
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/scripts/check_layers_test.py
                     ${PROJECT_SOURCE_DIR})
endfunction()
