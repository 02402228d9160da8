# SPDX-License-Identifier: GPL-3.0-or-later
# For the scripts that configure the project again and again in a folder of
# their own (nothing is built) and read what each configure decided:
#   include(configure_again.cmake)
#   configure_again("what this configure is" BUILD_FOLDER [-Dmore ...])
# with SOURCE_DIR and GENERATOR set, and Qt6_DIR, CXX_COMPILER and FONT_DIR
# where the build under test has them, so that the same toolkit, compiler
# and fonts are used. A configure that fails stops the script with its
# output, named by `what`.
set(quiz_same_tools "")
foreach(setting Qt6_DIR:Qt6_DIR CMAKE_CXX_COMPILER:CXX_COMPILER QUIZ_FONT_DIR:FONT_DIR)
    string(REPLACE ":" ";" setting "${setting}")
    list(GET setting 0 name)
    list(GET setting 1 given)
    if(${given})
        list(APPEND quiz_same_tools "-D${name}=${${given}}")
    endif()
endforeach()

function(configure_again what folder)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${folder}" -G "${GENERATOR}"
            ${quiz_same_tools}
            -DBUILD_TESTING=OFF -DQUIZ_BUILD_BENCHMARKS=OFF -DQUIZ_BUILD_TOOLS=OFF
            ${ARGN}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what}: the configure failed:\n${output}")
    endif()
endfunction()
