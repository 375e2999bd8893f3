# libFuzzer targets (HOUSIE_FUZZ, clang). The tree is built with HOUSIE_SANITIZE=address,undefined
# (cmake/HousieSanitize.cmake), so every target stops at the first report; the libraries a
# target exercises are also compiled with the fuzzer's coverage instrumentation.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HOUSIE_FUZZ needs clang (libFuzzer)")
endif()
if(NOT HOUSIE_SANITIZE STREQUAL "address,undefined")
    message(FATAL_ERROR "HOUSIE_FUZZ needs HOUSIE_SANITIZE=address,undefined")
endif()

# In a tree with tests (preset asan), each target is also a CTest (label fuzz) that runs it
# that many seconds from its kept seeds, as scripts/fuzz-smoke.sh does in the fuzz tree.
set(HOUSIE_FUZZ_SMOKE_SECONDS 10 CACHE STRING "Seconds each fuzz_smoke_* test fuzzes")

# Builds the given libraries with the fuzzer's coverage instrumentation.
function(housie_fuzz_instrument)
    foreach(lib IN LISTS ARGN)
        target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
endfunction()

# housie_fuzz_target(name SOURCES file... [LIBS lib...])
function(housie_fuzz_target name)
    cmake_parse_arguments(FUZZ "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${FUZZ_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${FUZZ_LIBS})
    if(BUILD_TESTING)
        string(REPLACE "housie-fuzz-" "fuzz_smoke_" test ${name})
        add_test(NAME ${test} COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz-run.sh
                 $<TARGET_FILE:${name}> ${HOUSIE_FUZZ_SMOKE_SECONDS})
        set_tests_properties(${test} PROPERTIES LABELS fuzz)
    endif()
endfunction()
