# Third-party packages, all from Debian. Their headers are included as SYSTEM so that
# warnings as errors apply to our code only.
if(EMSCRIPTEN)
    # The browser build: the same names, from libraries built for it.
    include(HousieWeb)
else()
    find_package(Threads REQUIRED)
    find_package(PkgConfig REQUIRED)
    find_package(CURL REQUIRED)
    find_package(OpenSSL REQUIRED)
    find_package(Boost 1.74 REQUIRED)
    pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
    pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image SDL2_mixer)
    pkg_check_modules(HARFBUZZ QUIET IMPORTED_TARGET harfbuzz)
    if(BUILD_TESTING)
        find_package(GTest REQUIRED)
        # The in-process HTTP(S) server of the client tests.
        pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    endif()

    # Header only; its CMake config names the include folder but defines no target.
    find_package(RapidJSON CONFIG REQUIRED)
    add_library(housie_rapidjson INTERFACE)
    target_include_directories(housie_rapidjson SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIRS})
    # Keep the lexeme of every number: fields are text on our side.
    target_compile_definitions(housie_rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)
endif()
if(BUILD_TESTING)
    include(GoogleTest)
endif()
