# One declaration per module under src/ gives both what it may include and what it links:
#
#   housie_module(housie_game LAYERS platform engine backend shell converter game
#                 PUBLIC housie_json)
#
# LAYERS are the folders of src/ the module's code may include from, its own folder among them.
# The module is given an include root of its own that holds only those folders (as links into
# src/), so an include that crosses a layer boundary the wrong way does not compile. Every listed
# folder other than its own is also a dependency: the module links the library declared in that
# folder (housie_link_modules() resolves them once all of src/ is read). A folder that declares
# several libraries (adapters/sio: the protocol, and the native client over Asio) links none by
# itself: the module names the one it uses among its links. PUBLIC and PRIVATE add links as
# target_link_libraries does: such a library, one of the module's own folder, one whose header
# lives in another layer (the JSON functions of platform/Json.h are housie_json's), and
# third-party packages.
#
# tests/layering reads the same declarations: check_includes.py checks the includes without
# building, and check_symbols.py checks the built libraries against the manifest written here
# (modules.tsv): a symbol a library leaves undefined must belong to a module it declares.
set(HOUSIE_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)
set(HOUSIE_MODULE_MANIFEST ${CMAKE_BINARY_DIR}/modules.tsv)

function(housie_module target)
    cmake_parse_arguments(PARSE_ARGV 1 MOD "" "" "LAYERS;PUBLIC;PRIVATE")
    if(MOD_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "housie_module(${target}): unexpected ${MOD_UNPARSED_ARGUMENTS}")
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT folder IN_LIST MOD_LAYERS)
        message(FATAL_ERROR "housie_module(${target}): LAYERS must list its own folder ${folder}")
    endif()
    get_target_property(type ${target} TYPE)

    set(uses "")
    foreach(layer IN LISTS MOD_LAYERS)
        if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${layer})
            message(FATAL_ERROR "housie_module(${target}): no folder src/${layer}")
        endif()
        if(NOT layer STREQUAL folder)
            list(APPEND uses ${layer})
        endif()
    endforeach()

    if(type STREQUAL "INTERFACE_LIBRARY")
        # Headers only: nothing of its own compiles, so it needs no include root.
        if(MOD_PRIVATE)
            message(FATAL_ERROR "housie_module(${target}): an interface library has no PRIVATE links")
        endif()
        target_link_libraries(${target} INTERFACE ${MOD_PUBLIC})
    else()
        set(root ${HOUSIE_INCLUDE_ROOTS}/${target})
        file(REMOVE_RECURSE ${root})
        foreach(layer IN LISTS MOD_LAYERS)
            get_filename_component(parent ${root}/${layer} DIRECTORY)
            file(MAKE_DIRECTORY ${parent})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
        endforeach()
        target_include_directories(${target} PRIVATE ${root})
        target_link_libraries(${target} PUBLIC ${MOD_PUBLIC} PRIVATE ${MOD_PRIVATE})
    endif()

    set_target_properties(${target} PROPERTIES
        HOUSIE_FOLDER "${folder}" HOUSIE_USES "${uses}"
        HOUSIE_LINKS "${MOD_PUBLIC};${MOD_PRIVATE}")
    set_property(GLOBAL APPEND PROPERTY HOUSIE_MODULES ${target})
    if(type MATCHES "LIBRARY$")
        string(MAKE_C_IDENTIFIER "${folder}" key)
        set_property(GLOBAL APPEND PROPERTY HOUSIE_LAYER_${key} ${target})
    endif()
endfunction()

# Links each module to the libraries of the layers it uses, and writes the manifest of the
# static libraries for check_symbols.py. Called once every module under src/ is declared.
function(housie_link_modules)
    get_property(modules GLOBAL PROPERTY HOUSIE_MODULES)
    set(manifest "")
    foreach(target IN LISTS modules)
        get_target_property(type ${target} TYPE)
        get_target_property(folder ${target} HOUSIE_FOLDER)
        get_target_property(uses ${target} HOUSIE_USES)
        get_target_property(links ${target} HOUSIE_LINKS)
        set(deps "")
        foreach(layer IN LISTS uses)
            string(MAKE_C_IDENTIFIER "${layer}" key)
            get_property(libraries GLOBAL PROPERTY HOUSIE_LAYER_${key})
            list(LENGTH libraries count)
            if(count EQUAL 0)
                message(FATAL_ERROR "housie_module(${target}): src/${layer} declares no library")
            elseif(count EQUAL 1)
                list(APPEND deps ${libraries})
            else()
                set(named "")
                foreach(library IN LISTS libraries)
                    if(library IN_LIST links)
                        list(APPEND named ${library})
                    endif()
                endforeach()
                if(NOT named)
                    message(FATAL_ERROR "housie_module(${target}): src/${layer} declares "
                        "${libraries}; name the one it uses after PUBLIC or PRIVATE")
                endif()
            endif()
        endforeach()
        if(type STREQUAL "INTERFACE_LIBRARY")
            target_link_libraries(${target} INTERFACE ${deps})
        else()
            target_link_libraries(${target} PUBLIC ${deps})
        endif()
        # Declared dependencies for the symbol check: the layers' libraries and every module
        # named among the extra links.
        foreach(link IN LISTS links)
            if(link IN_LIST modules)
                list(APPEND deps ${link})
            endif()
        endforeach()
        if(type STREQUAL "STATIC_LIBRARY")
            list(REMOVE_DUPLICATES deps)
            list(JOIN deps " " deps)
            string(APPEND manifest "${target}\t$<TARGET_FILE:${target}>\t${folder}\t${deps}\n")
        endif()
    endforeach()
    file(GENERATE OUTPUT ${HOUSIE_MODULE_MANIFEST} CONTENT "${manifest}")
endfunction()
