# SPDX-License-Identifier: GPL-3.0-or-later
# The faces the program embeds come from QUIZ_FONT_DIR when it is given, on
# the first configure of a build folder or on a later one, though find_file
# keeps what it found before. Configures the project (nothing is built) in
# WORK_DIR with two folders of copies of the faces in turn, and reads from
# the cache which file each configure took.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DFONT_FILES=a|b|...
#       [-DQt6_DIR=...] [-DCXX_COMPILER=...] -P fonts_follow_font_dir.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
string(REPLACE "|" ";" font_files "${FONT_FILES}")
foreach(folder first second)
    foreach(font IN LISTS font_files)
        file(COPY "${font}" DESTINATION "${WORK_DIR}/${folder}")
    endforeach()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/configure_again.cmake")

function(configure_and_expect what expected_folder)
    configure_again("${what}" "${WORK_DIR}/build" ${ARGN})
    foreach(font IN LISTS font_files)
        get_filename_component(name "${font}" NAME)
        string(MAKE_C_IDENTIFIER "QUIZ_FONT_${name}" var)
        file(STRINGS "${WORK_DIR}/build/CMakeCache.txt" line REGEX "^${var}:")
        string(REGEX REPLACE "^[^=]*=" "" found "${line}")
        # No folder: where the build under test found it.
        set(expected "${font}")
        if(expected_folder)
            set(expected "${expected_folder}/${name}")
        endif()
        if(NOT found STREQUAL expected)
            message(FATAL_ERROR "${what}: ${name} taken from ${found}, not ${expected}")
        endif()
    endforeach()
    message(STATUS "${what}: the faces from ${expected_folder} (empty: the system's)")
endfunction()

configure_and_expect("no folder given" "")
configure_and_expect("a folder given later" "${WORK_DIR}/first" "-DQUIZ_FONT_DIR=${WORK_DIR}/first")
configure_and_expect("the folder changed" "${WORK_DIR}/second" "-DQUIZ_FONT_DIR=${WORK_DIR}/second")
configure_and_expect("the same folder again" "${WORK_DIR}/second")

file(REMOVE_RECURSE "${WORK_DIR}")
