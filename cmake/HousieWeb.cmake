# The browser build (emscripten): its libraries, flags and limits. Included by HousieDeps.cmake
# in place of the native packages, it gives the same target names (PkgConfig::SDL2,
# PkgConfig::PCRE2, GTest::*, housie_rapidjson, Threads::Threads), so a module's
# CMakeLists reads the same in both builds.

# The libraries scripts/web/build-deps.sh built from Debian's source packages. Without a prefix
# from the preset (HOUSIE_WEB_DEPS in the environment), the script runs here: it returns at
# once when its cache holds them, and builds them on a cold machine.
set(HOUSIE_WEB_DEPS "$ENV{HOUSIE_WEB_DEPS}" CACHE PATH "Prefix of the browser build's libraries")
if(NOT HOUSIE_WEB_DEPS OR NOT EXISTS "${HOUSIE_WEB_DEPS}/.complete")
    message(STATUS "Web libraries: scripts/web/build-deps.sh")
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/web/build-deps.sh
        OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR NOT EXISTS "${prefix}/.complete")
        message(FATAL_ERROR "scripts/web/build-deps.sh failed")
    endif()
    set(HOUSIE_WEB_DEPS "${prefix}" CACHE PATH "Prefix of the browser build's libraries" FORCE)
endif()
message(STATUS "Web libraries: ${HOUSIE_WEB_DEPS}")
# A new prefix (other versions or flags) makes every search cached from the old one stale.
if(DEFINED HOUSIE_WEB_DEPS_FOUND_IN AND NOT HOUSIE_WEB_DEPS_FOUND_IN STREQUAL HOUSIE_WEB_DEPS)
    get_cmake_property(cached CACHE_VARIABLES)
    foreach(var IN LISTS cached)
        get_property(value CACHE ${var} PROPERTY VALUE)
        string(FIND "${value}" "${HOUSIE_WEB_DEPS_FOUND_IN}" at)
        if(at EQUAL 0 AND NOT var STREQUAL "HOUSIE_WEB_DEPS")
            unset(${var} CACHE)
        endif()
    endforeach()
    unset(__pkg_config_checked_PCRE2 CACHE)
endif()
set(HOUSIE_WEB_DEPS_FOUND_IN "${HOUSIE_WEB_DEPS}" CACHE INTERNAL "")
# Before the sysroot, whose SDL2 config file only names the port that cannot be built offline.
list(PREPEND CMAKE_FIND_ROOT_PATH "${HOUSIE_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${HOUSIE_WEB_DEPS}")

# emcc and its tools are Python programs run by ninja: Debian's interpreter (not one a version
# manager put first on PATH), the JS optimiser's modules from Debian's node packages.
set(housie_emcc_env ${CMAKE_COMMAND} -E env EMSDK_PYTHON=/usr/bin/python3
    NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1)
foreach(lang C CXX)
    set(CMAKE_${lang}_COMPILER_LAUNCHER ${housie_emcc_env} ${CMAKE_${lang}_COMPILER_LAUNCHER})
    set(CMAKE_${lang}_LINKER_LAUNCHER ${housie_emcc_env} ${CMAKE_${lang}_LINKER_LAUNCHER})
endforeach()

# Coroutines: clang 14 lowers symmetric transfer to tail calls, which WebAssembly has only
# with -mtail-call; libc++ 13 has them in <experimental/coroutine> alone, which clang 14 calls
# deprecated. clang 14's wasm tail calls garble the by-value arguments of a call through a
# secondary base class, so no ordinary call becomes a tail call. Exceptions are caught
# (coroutine failures, event handler guards): emscripten's C++ exception support, at both steps.
add_compile_options(-mtail-call -fno-optimize-sibling-calls -fexceptions
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-mtail-call -fexceptions -sALLOW_MEMORY_GROWTH=1)

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(GTest CONFIG REQUIRED)
# A program with GoogleTest's main is a unit test run under node: it reads the repository's
# files (fixtures, fonts, golden files) through node's own file system. The page tests, which
# run in a browser, have a main of their own. Its code is compiled at the build's level (where
# clang's tail-call trap lives: the toolchain test fails at either link level without the
# guard), but it is linked at -O1: binaryen's -Os pass takes some twenty seconds a program,
# half the time of the whole build on two cores, for a program that never ships.
set_property(TARGET GTest::gtest_main APPEND PROPERTY INTERFACE_LINK_OPTIONS
    -sNODERAWFS=1 -O1)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image decodes PNG and JPEG with the stb_image inside it; its config file still asks for
# libpng and libjpeg, which the browser build does without.
foreach(absent PNG::PNG JPEG::JPEG)
    add_library(${absent} INTERFACE IMPORTED)
endforeach()
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)

# PCRE2 and the SDL family under the names pkg-config gives them natively.
set(ENV{PKG_CONFIG_LIBDIR} "${HOUSIE_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2_ttf::SDL2_ttf-static
    SDL2_image::SDL2_image-static SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)
# SDL built from source calls these JS helpers from its audio code; without them opening audio
# throws and the main loop stops. Their names start with '$', which no escaping carries
# through both ninja and the shell intact, so emcc reads the list from a file.
file(WRITE ${CMAKE_BINARY_DIR}/web-sdl-js-functions.json
    "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(PkgConfig::SDL2 INTERFACE
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-sdl-js-functions.json)

# Header-only Debian packages, seen through a folder that holds only them: /usr/include itself
# would put the host's C library before emscripten's.
set(housie_web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${housie_web_headers})
if(NOT EXISTS ${housie_web_headers}/rapidjson)
    file(CREATE_LINK /usr/include/rapidjson ${housie_web_headers}/rapidjson SYMBOLIC)
endif()
add_library(housie_rapidjson INTERFACE)
target_include_directories(housie_rapidjson SYSTEM INTERFACE ${housie_web_headers})
target_compile_definitions(housie_rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)

# libcurl, OpenSSL and Boost.Asio have no place in a page, which has fetch and WebSocket
# instead (and 1.74's Asio still wants std::result_of, which libc++ 13 drops in C++20); nor has
# cpp-httplib, the tests' in-process server on real sockets and threads. Every target that
# links one of them, directly or through others, is left out of the default build (it can
# still be built by name, to see why it does not compile), its discovered tests are not
# registered, and the list is shown once. A target that is native only for reasons of its own
# (a test that forks, say) sets HOUSIE_NATIVE_ONLY itself.
foreach(native CURL::libcurl OpenSSL::SSL OpenSSL::Crypto Boost::headers PkgConfig::HTTPLIB)
    add_library(${native} INTERFACE IMPORTED)
    set_target_properties(${native} PROPERTIES HOUSIE_NATIVE_ONLY TRUE)
endforeach()

function(housie_web_collect_dirs dir out)
    set(dirs ${dir})
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        housie_web_collect_dirs(${child} more)
        list(APPEND dirs ${more})
    endforeach()
    set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# Sets HOUSIE_WEB_NEEDS_<target> to TRUE or FALSE, memoised in the global scope.
function(housie_web_needs_native target)
    if(DEFINED HOUSIE_WEB_NEEDS_${target})
        return()
    endif()
    set(HOUSIE_WEB_NEEDS_${target} FALSE PARENT_SCOPE)
    set(HOUSIE_WEB_NEEDS_${target} FALSE)
    get_target_property(native ${target} HOUSIE_NATIVE_ONLY)
    if(native)
        set(HOUSIE_WEB_NEEDS_${target} TRUE PARENT_SCOPE)
        return()
    endif()
    get_target_property(type ${target} TYPE)
    set(deps "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${target} LINK_LIBRARIES)
        list(APPEND deps ${direct})
    endif()
    get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
    list(APPEND deps ${iface})
    foreach(dep IN LISTS deps)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
        if(TARGET "${dep}")
            get_target_property(real "${dep}" ALIASED_TARGET)
            if(real)
                set(dep ${real})
            endif()
            housie_web_needs_native(${dep})
            if(HOUSIE_WEB_NEEDS_${dep})
                set(HOUSIE_WEB_NEEDS_${target} TRUE PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
endfunction()

function(housie_web_leave_out_native)
    housie_web_collect_dirs(${PROJECT_SOURCE_DIR} dirs)
    set(left "")
    foreach(dir IN LISTS dirs)
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        get_property(includes DIRECTORY ${dir} PROPERTY TEST_INCLUDE_FILES)
        foreach(target IN LISTS targets)
            housie_web_needs_native(${target})
            get_target_property(type ${target} TYPE)
            if(HOUSIE_WEB_NEEDS_${target} AND NOT type STREQUAL "INTERFACE_LIBRARY")
                set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
                list(APPEND left ${target})
                # gtest_discover_tests() names its file after the target.
                list(FILTER includes EXCLUDE REGEX "/${target}\\[[0-9]+\\]_include\\.cmake$")
            endif()
        endforeach()
        set_property(DIRECTORY ${dir} PROPERTY TEST_INCLUDE_FILES ${includes})
    endforeach()
    list(JOIN left " " left)
    message(STATUS "Native only, not in the web build: ${left}")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL housie_web_leave_out_native)
