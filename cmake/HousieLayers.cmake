# Which folders of src/ each layer may include from. A target is given an include root of its
# own that holds only those folders (as links into src/), so an include that crosses a layer
# boundary the wrong way does not compile. tests/layering checks the same table over the
# sources, so a breach is also reported without building.
#
#   housie_layer(housie_game platform engine backend shell converter game)
set(HOUSIE_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

function(housie_layer target)
    set(root ${HOUSIE_INCLUDE_ROOTS}/${target})
    file(REMOVE_RECURSE ${root})
    foreach(folder IN LISTS ARGN)
        if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder})
            message(FATAL_ERROR "housie_layer(${target}): no folder src/${folder}")
        endif()
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE ${root})
endfunction()
