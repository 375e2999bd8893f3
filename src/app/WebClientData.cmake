# The browser client's data (housie.data beside housie.js), preloaded into the program's file
# system before main() runs: the assets, with the sounds as Ogg Vorbis, and the Latin fonts cut
# down to what is drawn. A first visit downloads all of it, so what can be made smaller is.

find_program(HOUSIE_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND ${HOUSIE_DEBIAN_PYTHON} -c "import fontTools.subset"
                RESULT_VARIABLE no_fonttools OUTPUT_QUIET ERROR_QUIET)
if(NOT HOUSIE_DEBIAN_PYTHON OR no_fonttools)
    message(FATAL_ERROR "The web build cuts its fonts down with fontTools: "
                        "apt-get install python3-fonttools (scripts/apt/web.txt)")
endif()
find_program(HOUSIE_OGGENC oggenc)
if(NOT HOUSIE_OGGENC)
    message(FATAL_ERROR "The web build encodes its sounds with oggenc: "
                        "apt-get install vorbis-tools (scripts/apt/web.txt)")
endif()

set(web_data_dir ${CMAKE_CURRENT_BINARY_DIR}/web-data)
set(web_data "")
set(preload "")

# The scenes' Latin fonts (Noto Sans, from fonts-noto-core): whole, the two would be a third of
# the download. They go where the font library looks for them on Debian, so it finds them as
# the desktop client does. The characters: ASCII, Latin-1 and Latin Extended-A (names), general
# punctuation (quotes, dashes, the ellipsis of a cut label), the euro, rupee and trade mark
# signs, and the replacement character. SDL_ttf is built without HarfBuzz: no layout tables.
set(noto_dir /usr/share/fonts/truetype/noto)
set(web_font_characters
    "U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+20B9,U+2122,U+FFFD")
foreach(font NotoSans-Regular NotoSans-Bold)
    if(NOT EXISTS ${noto_dir}/${font}.ttf)
        message(FATAL_ERROR "No ${noto_dir}/${font}.ttf: apt-get install fonts-noto-core")
    endif()
    set(out ${web_data_dir}/fonts/${font}.ttf)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${web_data_dir}/fonts
        COMMAND ${HOUSIE_DEBIAN_PYTHON} -m fontTools.subset ${noto_dir}/${font}.ttf
                --unicodes=${web_font_characters} --layout-features= --output-file=${out}
        DEPENDS ${noto_dir}/${font}.ttf
        COMMENT "Cutting ${font} down to the characters drawn"
        VERBATIM)
    list(APPEND web_data ${out})
    list(APPEND preload "SHELL:--preload-file ${out}@${noto_dir}/${font}.ttf")
endforeach()

# The sounds: Ogg Vorbis is an eighth of the PCM files, and the audio adapter takes either.
# A fixed stream serial number, so that the same sounds give the same data.
file(GLOB sounds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/audio/*.wav)
foreach(sound IN LISTS sounds)
    get_filename_component(name ${sound} NAME_WE)
    set(out ${web_data_dir}/audio/${name}.ogg)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${web_data_dir}/audio
        COMMAND ${HOUSIE_OGGENC} --quiet --quality 3 --serial 1 --output ${out} ${sound}
        DEPENDS ${sound}
        COMMENT "Encoding ${name} as Ogg Vorbis"
        VERBATIM)
    list(APPEND web_data ${out})
endforeach()
list(APPEND preload "SHELL:--preload-file ${web_data_dir}/audio@/assets/audio")

# Every other asset as it is.
file(GLOB asset_dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/assets/*)
foreach(dir IN LISTS asset_dirs)
    get_filename_component(name ${dir} NAME)
    if(IS_DIRECTORY ${dir} AND NOT name STREQUAL "audio")
        list(APPEND preload "SHELL:--preload-file ${dir}@/assets/${name}")
    endif()
endforeach()

add_custom_target(housie_web_data DEPENDS ${web_data})
add_dependencies(housie housie_web_data)
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET housie APPEND PROPERTY LINK_DEPENDS ${web_data} ${web_assets})
target_link_options(housie PRIVATE
    ${preload}
    # A page only: no code for node or workers in housie.js.
    -sENVIRONMENT=web
    # The heap starts large enough for a game's textures and sounds, and may still grow.
    -sINITIAL_MEMORY=33554432)
