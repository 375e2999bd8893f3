# Precompiled headers for the test programs (the targets under tests/ that link GoogleTest),
# where a clean build spends most of its time, on the same headers: GoogleTest and the standard
# headers most tests include are compiled once for the tree, and every test program reuses that
# header instead of parsing them again in each of its files. A header must be compiled with the
# macros its users are: SDL2's pkg-config flags define glibc's feature macros
# (_DEFAULT_SOURCE, _XOPEN_SOURCE), so the programs that link SDL2 share a second one. GCC's
# -Winvalid-pch (CMake adds it) makes any other mismatch an error, not a silent slow compile.
# (Unity builds were tried as well: little faster on top of this, and test files often define
# helpers of the same name in their anonymous namespaces, which then clash in CI alone.)
#
# Off when a compiler launcher is set: ccache does not cache a compile that reads a
# precompiled header unless its sloppiness allows it, and its cache already saves that work.
# The browser build wraps emcc in a launcher of its own, and has not been tried with it.
if(CMAKE_CXX_COMPILER_LAUNCHER OR EMSCRIPTEN)
    set(housie_pch_default OFF)
else()
    set(housie_pch_default ON)
endif()
option(HOUSIE_PCH "Precompiled headers for the test programs" ${housie_pch_default})

set(HOUSIE_TEST_PCH <gtest/gtest.h> <chrono> <filesystem> <fstream> <functional> <memory>
    <string> <thread> <vector>)

# Sets out_var to TRUE when target links `wanted`, directly or through other targets.
function(housie_links target wanted out_var)
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(links "")
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            if(type STREQUAL "INTERFACE_LIBRARY" AND property STREQUAL "LINK_LIBRARIES")
                continue()
            endif()
            get_target_property(more ${current} ${property})
            if(more)
                list(APPEND links ${more})
            endif()
        endforeach()
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(link STREQUAL wanted)
                set(${out_var} TRUE PARENT_SCOPE)
                return()
            endif()
            list(APPEND queue ${link})
        endforeach()
    endwhile()
    set(${out_var} FALSE PARENT_SCOPE)
endfunction()

# The two shared headers: housie_test_pch_plain, and housie_test_pch_sdl with SDL2's macros.
function(housie_add_test_pch)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/housie_test_pch.cpp CONTENT "")
    foreach(flavour plain sdl)
        add_library(housie_test_pch_${flavour} STATIC ${CMAKE_BINARY_DIR}/housie_test_pch.cpp)
        target_link_libraries(housie_test_pch_${flavour} PRIVATE GTest::gtest)
        target_precompile_headers(housie_test_pch_${flavour} PRIVATE ${HOUSIE_TEST_PCH})
    endforeach()
    target_link_libraries(housie_test_pch_sdl PRIVATE PkgConfig::SDL2)
endfunction()

# Gives every target of the folders under tests/ that links GoogleTest a shared header.
function(housie_build_tests)
    if(NOT HOUSIE_PCH)
        return()
    endif()
    housie_add_test_pch()

    get_property(dirs DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
    foreach(dir IN LISTS dirs)
        if(NOT dir MATCHES "^${PROJECT_SOURCE_DIR}/tests/")
            continue()
        endif()
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            housie_links(${target} GTest::gtest uses_gtest)
            if(NOT uses_gtest)
                continue()
            endif()
            housie_links(${target} PkgConfig::SDL2 uses_sdl)
            if(uses_sdl)
                target_precompile_headers(${target} REUSE_FROM housie_test_pch_sdl)
            else()
                target_precompile_headers(${target} REUSE_FROM housie_test_pch_plain)
            endif()
        endforeach()
    endforeach()
endfunction()
