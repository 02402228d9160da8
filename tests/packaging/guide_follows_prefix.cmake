# SPDX-License-Identifier: GPL-3.0-or-later
# The guide's default path follows the install prefix from one configure of
# a build folder to the next, while a path the user gave stays. Configures
# the project (nothing is built) in WORK_DIR and reads the path the program
# would get from the generated header.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... [-DQt6_DIR=...]
#       [-DCXX_COMPILER=...] [-DFONT_DIR=...] -P guide_follows_prefix.cmake

set(guide_file "Guida all’uso del Test.pps")
file(REMOVE_RECURSE "${WORK_DIR}")
include("${CMAKE_CURRENT_LIST_DIR}/configure_again.cmake")

function(configure_and_expect what expected_path expected_is_default)
    configure_again("${what}" "${WORK_DIR}" ${ARGN})
    file(STRINGS "${WORK_DIR}/src/generated/guidedocument.h" hex_line REGEX "UTF8_HEX")
    string(REGEX REPLACE ".*\"([0-9a-f]*)\".*" "\\1" hex "${hex_line}")
    string(HEX "${expected_path}" expected_hex)
    if(NOT hex STREQUAL expected_hex)
        message(FATAL_ERROR "${what}: the program would open the UTF-8 bytes ${hex}, "
                            "not ${expected_path} (${expected_hex})")
    endif()
    file(STRINGS "${WORK_DIR}/src/generated/guidedocument.h" default_line REGEX "IS_DEFAULT ")
    if(NOT default_line MATCHES "IS_DEFAULT ${expected_is_default}$")
        message(FATAL_ERROR "${what}: expected IS_DEFAULT ${expected_is_default}: ${default_line}")
    endif()
    message(STATUS "${what}: ${expected_path}")
endfunction()

configure_and_expect("first configure" "/opt/first/share/quiz-informatica/${guide_file}" 1
    -DCMAKE_INSTALL_PREFIX=/opt/first)
configure_and_expect("another prefix" "/opt/second/share/quiz-informatica/${guide_file}" 1
    -DCMAKE_INSTALL_PREFIX=/opt/second)
configure_and_expect("a path of the user's" "/srv/scuola/guida.pps" 0
    -DQUIZ_GUIDE_DOCUMENT=/srv/scuola/guida.pps)
configure_and_expect("the user's path, another prefix" "/srv/scuola/guida.pps" 0
    -DCMAKE_INSTALL_PREFIX=/usr)
configure_and_expect("the setting emptied" "/usr/share/quiz-informatica/${guide_file}" 1
    -DQUIZ_GUIDE_DOCUMENT=)
configure_and_expect("a datadir of its own" "/usr/local/data/quiz-informatica/${guide_file}" 1
    -DCMAKE_INSTALL_PREFIX=/usr/local -DCMAKE_INSTALL_DATADIR=data)

file(REMOVE_RECURSE "${WORK_DIR}")
