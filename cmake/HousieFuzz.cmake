# libFuzzer targets (preset "fuzz", clang). Every target and every library it exercises is
# built with the address and undefined-behaviour sanitizers, and stops at the first report.
# Clang 14 cannot emit the "function" check for coroutines ("Cannot represent a difference
# across sections"), so that one check is left out.
set(HOUSIE_FUZZ_FLAGS
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
    -fno-sanitize-recover=undefined
    -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/ubsan-ignorelist.txt)

# Builds the given libraries with the fuzzer's coverage instrumentation.
function(housie_fuzz_instrument)
    foreach(lib IN LISTS ARGN)
        target_compile_options(${lib} PRIVATE ${HOUSIE_FUZZ_FLAGS})
    endforeach()
endfunction()

# housie_fuzz_target(name SOURCES file... [LIBS lib...])
function(housie_fuzz_target name)
    cmake_parse_arguments(FUZZ "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${FUZZ_SOURCES})
    target_compile_options(${name} PRIVATE ${HOUSIE_FUZZ_FLAGS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${FUZZ_LIBS})
endfunction()
