# The browser client's data (housie.data beside housie.js): the assets and the Latin fonts,
# preloaded into the program's file system before main() runs.

# The scenes' Latin fonts (Noto Sans, from fonts-noto-core) cut down to the characters a player
# sees in English: the two whole fonts would be a third of a first visit's download. They go
# where the font library looks for them on Debian, so it finds them as the desktop client does.
set(noto_dir /usr/share/fonts/truetype/noto)
set(web_fonts_dir ${CMAKE_CURRENT_BINARY_DIR}/web-fonts)
# ASCII, Latin-1 and Latin Extended-A (names), general punctuation (quotes, dashes, the
# ellipsis of a cut label), the euro, rupee and trade mark signs, and the replacement character.
set(web_font_characters
    "U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+20B9,U+2122,U+FFFD")
find_program(HOUSIE_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND ${HOUSIE_DEBIAN_PYTHON} -c "import fontTools.subset"
                RESULT_VARIABLE no_fonttools OUTPUT_QUIET ERROR_QUIET)
if(NOT HOUSIE_DEBIAN_PYTHON OR no_fonttools)
    message(FATAL_ERROR "The web build cuts its fonts down with fontTools: "
                        "apt-get install python3-fonttools (scripts/apt/web.txt)")
endif()
set(web_fonts "")
set(preload "")
foreach(font NotoSans-Regular NotoSans-Bold)
    if(NOT EXISTS ${noto_dir}/${font}.ttf)
        message(FATAL_ERROR "No ${noto_dir}/${font}.ttf: apt-get install fonts-noto-core")
    endif()
    set(out ${web_fonts_dir}/${font}.ttf)
    # SDL_ttf is built without HarfBuzz: the layout tables would never be read.
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${web_fonts_dir}
        COMMAND ${HOUSIE_DEBIAN_PYTHON} -m fontTools.subset ${noto_dir}/${font}.ttf
                --unicodes=${web_font_characters} --layout-features= --output-file=${out}
        DEPENDS ${noto_dir}/${font}.ttf
        COMMENT "Cutting ${font} down to the characters drawn"
        VERBATIM)
    list(APPEND web_fonts ${out})
    list(APPEND preload "SHELL:--preload-file ${out}@${noto_dir}/${font}.ttf")
endforeach()
add_custom_target(housie_web_fonts DEPENDS ${web_fonts})
add_dependencies(housie housie_web_fonts)

file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET housie APPEND PROPERTY LINK_DEPENDS ${web_fonts} ${web_assets})
target_link_options(housie PRIVATE
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    ${preload}
    # A page only: no code for node or workers in housie.js.
    -sENVIRONMENT=web
    # The heap starts large enough for a game's textures and sounds, and may still grow.
    -sINITIAL_MEMORY=33554432)
