# SPDX-License-Identifier: GPL-3.0-or-later
# What a Windows PC needs beside quiz-informatica.exe, installed into the
# program's folder by `cmake --install`: the Qt libraries, the plugins Qt
# loads at run time (the windows platform, the native style, the JPEG
# reader for the pictures) and, for a MinGW build, the compiler's runtime.
# The installer and the portable archive are made from that folder.

foreach(module Core Gui Widgets Charts)
    install(FILES "$<TARGET_FILE:Qt6::${module}>" DESTINATION "${QUIZ_INSTALL_BINDIR}")
endforeach()

# Each plugin goes to the folder Qt looks in beside the executable.
set(quiz_qt_plugins
    platforms QWindowsIntegrationPlugin
    styles QWindowsVistaStylePlugin
    imageformats QJpegPlugin)
while(quiz_qt_plugins)
    list(POP_FRONT quiz_qt_plugins folder plugin)
    if(NOT TARGET Qt6::${plugin})
        message(FATAL_ERROR "The Qt build has no ${plugin}, which the program needs on Windows")
    endif()
    install(FILES "$<TARGET_FILE:Qt6::${plugin}>" DESTINATION "${QUIZ_INSTALL_BINDIR}/${folder}")
endwhile()

# The C++ runtime of a MinGW build: the compiler knows where its own are.
if(MINGW)
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
        endif()
        install(FILES "${path}" DESTINATION "${QUIZ_INSTALL_BINDIR}")
    endforeach()
endif()
