# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts beside the program, and the Debian package that
# CPack makes of it (cpack -G DEB). Included from the top-level CMakeLists.txt
# after src/, so that CPack sees these settings and the guide's path is known.
# On Windows the program's folder gets its libraries instead, and the
# installer is made by NSIS (packaging/windows/).

# The project's own names and addresses, each said once. The component id is
# what software centres know the program by, and the menu entry's file name;
# the domain is the project's. The maintainer answers for the package and its
# metadata; the files' address is where the repository's files are published,
# from which software centres fetch the screenshots (docs/screenshots/).
set(QUIZ_APP_ID it.quizinformatica.QuizInformatica)
set(QUIZ_PACKAGE_MAINTAINER "Quiz Informatica team <team@quizinformatica.it>"
    CACHE STRING "Maintainer named in the Debian package and the AppStream metadata")
set(QUIZ_PROJECT_URL "https://quizinformatica.it/"
    CACHE STRING "The project's home page")
set(QUIZ_PROJECT_FILES_URL "https://quizinformatica.it/git/quiz-informatica/raw/branch/main"
    CACHE STRING "Address at which the repository's files are published")
string(REGEX REPLACE "^.*<([^>]+)>.*$" "\\1" quiz_maintainer_address "${QUIZ_PACKAGE_MAINTAINER}")

include("${CMAKE_CURRENT_LIST_DIR}/News.cmake")
quiz_read_news("${PROJECT_SOURCE_DIR}/NEWS" quiz_news_version quiz_news_date)
set(quiz_packaging_dir "${PROJECT_BINARY_DIR}/packaging")
set(quiz_doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/quiz-informatica")

# The licences travel with the program, those of the fonts and the catalogue
# it embeds among them; a build that uses the system's (QUIZ_EMBED_FONTS,
# QUIZ_EMBED_QT_TRANSLATIONS) states neither their files nor their licences.
set(quiz_carried "")
set(quiz_dropped "")
if(QUIZ_EMBED_FONTS)
    list(APPEND quiz_carried "four font files")
else()
    list(APPEND quiz_dropped "Files: LiberationSans" "Files: DancingScript" "License: OFL-1.1")
endif()
if(QUIZ_EMBED_QT_TRANSLATIONS)
    list(APPEND quiz_carried "Qt's Italian catalogue")
else()
    list(APPEND quiz_dropped "Files: qtbase_it" "License: GPL-3 with Qt-1.0 exception")
endif()
if(quiz_carried)
    list(JOIN quiz_carried " and " quiz_carried)
    set(quiz_copyright_comment "The program, usr/bin/quiz-informatica, carries within it, besides
 our own code, pictures and texts,
 ${quiz_carried},
 which the build copies from Debian's own packages: the files below named
 after them. Their copyright holders and licences are stated here as the
 copyright files of those Debian packages state them.")
else()
    set(quiz_copyright_comment "The program, usr/bin/quiz-informatica, carries our own code,
 pictures and texts only: the fonts it draws with and Qt's Italian catalogue
 are the system's, from the packages its own package depends on.")
endif()
file(READ "${CMAKE_CURRENT_LIST_DIR}/copyright.in" quiz_copyright)
# A paragraph is its first line and every line up to the next blank one.
foreach(start IN LISTS quiz_dropped)
    string(REGEX REPLACE "\n${start}[^\n]*(\n[^\n]+)*\n" "" quiz_copyright "${quiz_copyright}")
endforeach()
file(CONFIGURE OUTPUT "${quiz_packaging_dir}/copyright" CONTENT "${quiz_copyright}" @ONLY)
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_LIST_DIR}/copyright.in")

if(WIN32)
    include("${CMAKE_CURRENT_LIST_DIR}/windows/Deploy.cmake")
    install(FILES "${quiz_packaging_dir}/copyright" DESTINATION "${QUIZ_INSTALL_BINDIR}" RENAME copyright.txt)
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${QUIZ_INSTALL_BINDIR}" RENAME LICENSE.txt)
    return()
endif()

# The menu entry and its icon, in the places every desktop looks.
install(FILES "${CMAKE_CURRENT_LIST_DIR}/${QUIZ_APP_ID}.desktop"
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

install(FILES "${quiz_packaging_dir}/copyright" DESTINATION "${quiz_doc_dir}")

# What software centres (GNOME Software, KDE Discover) show of the program.
set(quiz_metainfo "${quiz_packaging_dir}/${QUIZ_APP_ID}.metainfo.xml")
configure_file("${CMAKE_CURRENT_LIST_DIR}/quiz-informatica.metainfo.xml.in" "${quiz_metainfo}" @ONLY)
install(FILES "${quiz_metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The manual pages name the guide's path as this build has it.
string(REPLACE "\\" "\\e" quiz_man_guide_document "${QUIZ_GUIDE_DOCUMENT}")
string(REPLACE "-" "\\-" quiz_man_guide_document "${quiz_man_guide_document}")
string(REPLACE "-" "\\-" quiz_man_staff_guide "${QUIZ_STAFF_GUIDE}")
set(quiz_man_pages "")
foreach(lang en it)
    if(lang STREQUAL "en")
        set(source "${CMAKE_CURRENT_LIST_DIR}/man/quiz-informatica.1.in")
        set(mandir "${CMAKE_INSTALL_MANDIR}/man1")
    else()
        set(source "${CMAKE_CURRENT_LIST_DIR}/man/quiz-informatica.${lang}.1.in")
        set(mandir "${CMAKE_INSTALL_MANDIR}/${lang}/man1")
    endif()
    set(page "${quiz_packaging_dir}/man/${lang}/quiz-informatica.1")
    configure_file("${source}" "${page}" @ONLY)
    list(APPEND quiz_man_pages "${page}")
    set(quiz_man_page_${lang} "${page}")
    set(quiz_man_dir_${lang} "${mandir}")
endforeach()

# The package's changelog is NEWS.
configure_file("${PROJECT_SOURCE_DIR}/NEWS" "${quiz_packaging_dir}/changelog" COPYONLY)

if(UNIX AND NOT APPLE)
    # Manual pages and the changelog go compressed, as Debian has them; -n
    # keeps the time of the build out of the files.
    find_program(QUIZ_GZIP gzip REQUIRED)
    set(quiz_compressed "")
    foreach(file IN LISTS quiz_man_pages ITEMS "${quiz_packaging_dir}/changelog")
        add_custom_command(OUTPUT "${file}.gz"
            COMMAND "${QUIZ_GZIP}" -9nkf "${file}"
            DEPENDS "${file}"
            VERBATIM)
        list(APPEND quiz_compressed "${file}.gz")
    endforeach()
    add_custom_target(quiz_compressed_docs ALL DEPENDS ${quiz_compressed})
    foreach(lang en it)
        install(FILES "${quiz_man_page_${lang}}.gz" DESTINATION "${quiz_man_dir_${lang}}")
    endforeach()
    install(FILES "${quiz_packaging_dir}/changelog.gz" DESTINATION "${quiz_doc_dir}")

    # lintian's false alarms on this package, each with its reason. They
    # belong to the package's tree only, the one under /usr (CPack's staging
    # copy of it, or `cmake --install --prefix /usr`): the prefix is looked
    # at when installing, since --prefix may change it then, and nothing of
    # lintian's goes into /usr/local, /opt or a home folder.
    # The alarm on PCRE is about the embedded catalogue of Qt's texts: a
    # build that uses the system's has no such alarm, and no override of it.
    file(READ "${CMAKE_CURRENT_LIST_DIR}/quiz-informatica.lintian-overrides" quiz_overrides_text)
    if(NOT QUIZ_EMBED_QT_TRANSLATIONS)
        string(REGEX REPLACE "\n# The program links no PCRE[^[]*\\[usr/bin/quiz-informatica\\]\n" "\n"
            quiz_overrides_text "${quiz_overrides_text}")
    endif()
    set(quiz_overrides "${quiz_packaging_dir}/quiz-informatica.lintian-overrides")
    file(CONFIGURE OUTPUT "${quiz_overrides}" CONTENT "${quiz_overrides_text}" @ONLY)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_LIST_DIR}/quiz-informatica.lintian-overrides")
    install(CODE "if(CMAKE_INSTALL_PREFIX MATCHES \"(^|/)usr/*$\")
        file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/lintian/overrides\"
            TYPE FILE RENAME quiz-informatica FILES \"${quiz_overrides}\")
    endif()")

    # The compiler's name and version stay out of the installed program, as
    # Debian's own packages have it.
    if(CMAKE_OBJCOPY)
        install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quiz-informatica\"
            COMMAND_ERROR_IS_FATAL ANY)")
    endif()
endif()

set(CPACK_PACKAGE_NAME quiz-informatica)
set(CPACK_PACKAGE_VENDOR "Quiz Informatica team")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "timed computer science test for a school event")
set(CPACK_PACKAGE_DESCRIPTION
    "Quiz Informatica is a timed multiple-choice test on the basics of computer
science, in Italian, for a school event: each candidate registers, answers 25
questions drawn from a bank of 120 within 15 minutes, and is told at once
whether the test was passed. It needs no network.")
set(CPACK_PACKAGE_CONTACT "${QUIZ_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
# The package installs where the build was configured to look for the guide.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUIZ_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUIZ_PROJECT_URL}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries (Qt 6, libxcb, fontconfig, the C++ runtime) as the binary
# needs them; the X11 platform and the JPEG reader come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the screens are drawn with and Qt's Italian texts: `make
# package` builds, as Debian does, without copies of its own (where a build
# embeds them, it starts faster all the same with the system's faces, which
# need no registering). The message boxes and the text boxes' menus use the
# desktop's own face: where fonts-liberation2 alone satisfies fontconfig,
# its generic sans-serif is Liberation Mono, so the package brings Debian's
# usual desktop face.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation2, fonts-dancingscript, fonts-dejavu-core, qt6-translations-l10n")
# The guide opens with the desktop's viewer, through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
