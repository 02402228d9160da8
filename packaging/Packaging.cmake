# What `cmake --install` puts beside the program, and the Debian package that
# CPack makes of it (cpack -G DEB). Included from the top-level CMakeLists.txt,
# so that CPack sees these settings. On Windows the program's folder gets its
# libraries instead, and the installer is made by NSIS (packaging/windows/).
if(WIN32)
    include("${CMAKE_CURRENT_LIST_DIR}/windows/Deploy.cmake")
    return()
endif()

# The menu entry and its icon, in the places every desktop looks.
install(FILES "${CMAKE_CURRENT_LIST_DIR}/quiz-informatica.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES "${CMAKE_CURRENT_LIST_DIR}/icons/quiz-informatica-${size}.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
        RENAME quiz-informatica.png)
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/assets/src/quiz-informatica.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# The folder where the school puts its guide, "Guida all’uso del Test.pps";
# the program ships none.
install(DIRECTORY DESTINATION "${CMAKE_INSTALL_DATADIR}/quiz-informatica")

set(QUIZ_PACKAGE_MAINTAINER "Quiz Informatica <quiz-informatica@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME quiz-informatica)
set(CPACK_PACKAGE_VENDOR "Quiz Informatica")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Test a tempo di informatica per l'evento di una scuola")
set(CPACK_PACKAGE_DESCRIPTION
    "Quiz Informatica is a timed multiple-choice test on the basics of computer
science, in Italian, for a school event: each candidate registers, answers 25
questions drawn from a bank of 120 within 15 minutes, and is told at once
whether the test was passed. It reads no file and uses no network.")
set(CPACK_PACKAGE_CONTACT "${QUIZ_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
# The package installs where the build was configured to look for the guide.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUIZ_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries (Qt 6, libxcb, fontconfig, the C++ runtime) as the binary
# needs them; the X11 platform and the JPEG reader come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the screens are drawn with: the program carries them too, but
# starts faster with the system's copies, which need no registering. The
# message boxes and the text boxes' menus use the desktop's own face: where
# fonts-liberation alone satisfies fontconfig, its generic sans-serif is
# Liberation Mono, so the package brings Debian's usual desktop face.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dancingscript, fonts-dejavu-core")
# The guide opens with the desktop's viewer, through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
