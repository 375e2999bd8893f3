# Runs housie-convert (TOOL) and checks its output forms and exit statuses.
function(expect_run expected_rc expected_out)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL expected_rc)
        message(FATAL_ERROR "${ARGN}: exit ${rc}, expected ${expected_rc}; stderr: ${err}")
    endif()
    if(NOT "${expected_out}" STREQUAL "*" AND NOT out STREQUAL expected_out)
        message(FATAL_ERROR "${ARGN}: printed '${out}', expected '${expected_out}'")
    endif()
endfunction()

# ગિ (ga, sign I) and the danda.
expect_run(0 "U+01CA U+014E U+01C9\n" ${TOOL} --lang gu --codes "ગિ")
expect_run(0 "U+012A U+0020 U+0041\n" ${TOOL} --lang hi --codes "। A")
expect_run(0 "ǊŎǉ\n" ${TOOL} --lang gu "ગિ")
expect_run(2 "" ${TOOL} --lang xx "ગિ")
expect_run(2 "" ${TOOL} "ગિ")

# Standard input, line by line: one output line per input line, empty lines kept.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/cli-input.txt "ગિ\n\nabc\n")
execute_process(COMMAND ${TOOL} --lang gu --codes -
    INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/cli-input.txt
    RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "U+01CA U+014E U+01C9\n\nU+0061 U+0062 U+0063\n")
    message(FATAL_ERROR "stdin mode: exit ${rc}, printed '${out}'")
endif()
