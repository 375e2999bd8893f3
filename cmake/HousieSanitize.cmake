# HOUSIE_SANITIZE: the sanitizers every target of the tree is compiled and linked with,
# "address,undefined" or "thread" (empty: none). The presets asan, tsan and fuzz set it.
set(HOUSIE_SANITIZE "" CACHE STRING "Sanitizers of the whole tree: address,undefined or thread")
string(REPLACE "," ";" housie_sanitizers "${HOUSIE_SANITIZE}")
foreach(sanitizer IN LISTS housie_sanitizers)
    if(NOT sanitizer MATCHES "^(address|undefined|thread)$")
        message(FATAL_ERROR "HOUSIE_SANITIZE: ${sanitizer} is not one of address, undefined, thread")
    endif()
endforeach()
if("thread" IN_LIST housie_sanitizers AND "address" IN_LIST housie_sanitizers)
    message(FATAL_ERROR "HOUSIE_SANITIZE: the thread and address sanitizers exclude each other")
endif()

if(housie_sanitizers)
    add_compile_options(-fsanitize=${HOUSIE_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${HOUSIE_SANITIZE})
endif()
if("undefined" IN_LIST housie_sanitizers)
    # A report stops the program, so that a test fails on it.
    add_compile_options(-fno-sanitize-recover=undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # Clang 14 cannot emit the "function" check for coroutines ("Cannot represent a
        # difference across sections"), so that one check is left out; the ignore list names
        # the checks left out for third-party headers.
        add_compile_options(-fno-sanitize=function
            -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/ubsan-ignorelist.txt)
    endif()
endif()
