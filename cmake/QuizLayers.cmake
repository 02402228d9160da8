# SPDX-License-Identifier: GPL-3.0-or-later
# The rooms of src/, each one library, each above the ones before it:
#   core, platform, widgets, results, report, reportpdf, screens, app
# A library includes and links only rooms below it, and only the parts of Qt
# its room may use. The build keeps to it in two ways: each library exposes
# only its own folder to the code that links it (so an include of a room it
# does not link is not found), and quiz_check_layer_links() stops the
# configure on a link against the order.
set(quiz_rooms core platform widgets results report reportpdf screens app)

# The parts of Qt a room's library may pass on to those that link it, and the
# ones it may use inside only. Widgets start in the widgets room: platform
# uses them in its sources, and hands only Gui to the rooms above.
set(quiz_room_qt_public_core Core)
set(quiz_room_qt_private_core "")
set(quiz_room_qt_public_platform Core Gui)
# Network for its password hash alone.
set(quiz_room_qt_private_platform Widgets Network)
set(quiz_room_qt_public_widgets Core Gui Widgets)
set(quiz_room_qt_private_widgets "")
set(quiz_room_qt_public_results Core)
set(quiz_room_qt_private_results "")
set(quiz_room_qt_public_report Core)
set(quiz_room_qt_private_report "")
# The report's page draws its charts with Qt Charts, itself made of widgets.
set(quiz_room_qt_public_reportpdf Core Gui)
set(quiz_room_qt_private_reportpdf Widgets Charts)
set(quiz_room_qt_public_screens Core Gui Widgets)
set(quiz_room_qt_private_screens "")
set(quiz_room_qt_public_app Core Gui Widgets)
set(quiz_room_qt_private_app "")

# Lines of `file` that include something, in every form the preprocessor
# takes: quoted or angled, spaces or tabs anywhere around the '#'.
function(quiz_include_lines file out)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# What one include line names: "core/module1.h" of `#include <core/module1.h>`.
function(quiz_included_name line out)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" name "${line}")
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The rooms whose headers the files of `room` (under `src`) include.
function(quiz_rooms_included src room out)
    set(used "")
    file(GLOB_RECURSE files "${src}/${room}/*.h" "${src}/${room}/*.cpp" "${src}/${room}/*.h.in")
    foreach(file IN LISTS files)
        quiz_include_lines("${file}" lines)
        foreach(line IN LISTS lines)
            quiz_included_name("${line}" name)
            if(name MATCHES "^([a-z]+)/" AND CMAKE_MATCH_1 IN_LIST quiz_rooms)
                list(APPEND used "${CMAKE_MATCH_1}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES used)
    set(${out} "${used}" PARENT_SCOPE)
endfunction()

# Makes `target` the library of `room`, whose sources are in the current
# folder (or the one given third): its code and the code that links it
# include the room's headers as "room/name.h", and no other room's through
# it. The folder is reached through a link in the build tree whose only
# entry is the room.
function(quiz_room target room)
    set(root "${PROJECT_BINARY_DIR}/rooms/${room}")
    set(folder "${CMAKE_CURRENT_SOURCE_DIR}")
    if(ARGC GREATER 2)
        set(folder "${ARGV2}")
    endif()
    if(IS_SYMLINK "${root}/${room}")
        file(READ_SYMLINK "${root}/${room}" old)
    else()
        set(old "")
    endif()
    if(NOT old STREQUAL folder)
        file(REMOVE "${root}/${room}")
        file(MAKE_DIRECTORY "${root}")
        file(CREATE_LINK "${folder}" "${root}/${room}" SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC "${root}")
    set_property(GLOBAL APPEND PROPERTY QUIZ_ROOM_TARGETS "${room}=${target}")
endfunction()

# The list `property` of `target`, empty when it has none.
function(quiz_target_list target property out)
    get_target_property(list ${target} ${property})
    if(NOT list)
        set(list "")
    endif()
    set(${out} "${list}" PARENT_SCOPE)
endfunction()

# Stops the configure where a room's library links a room at or above its
# own, a room whose headers it never includes, or a part of Qt its room may
# not use or pass on. `src` is the folder of the rooms' sources.
function(quiz_check_layer_links src)
    get_property(pairs GLOBAL PROPERTY QUIZ_ROOM_TARGETS)
    set(faults "")
    foreach(pair IN LISTS pairs)
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 room)
        list(GET pair 1 target)
        list(FIND quiz_rooms "${room}" level)
        quiz_rooms_included("${src}" "${room}" used)
        quiz_target_list(${target} LINK_LIBRARIES links)
        # A PRIVATE link stays in the interface as $<LINK_ONLY:...>, so only
        # what is passed on matches a link by its plain name.
        quiz_target_list(${target} INTERFACE_LINK_LIBRARIES interface)
        foreach(link IN LISTS links)
            if(link MATCHES "^quiz_(.*)$" AND CMAKE_MATCH_1 IN_LIST quiz_rooms)
                set(other "${CMAKE_MATCH_1}")
                list(FIND quiz_rooms "${other}" other_level)
                if(other_level GREATER_EQUAL level)
                    list(APPEND faults "${target} links ${link}, which is not below ${room}")
                elseif(NOT other IN_LIST used)
                    list(APPEND faults "${target} links ${link} and includes nothing of ${other}")
                endif()
            elseif(link MATCHES "^Qt6?::(.*)$")
                set(module "${CMAKE_MATCH_1}")
                if(link IN_LIST interface)
                    set(allowed ${quiz_room_qt_public_${room}})
                    set(how "passes on")
                else()
                    set(allowed ${quiz_room_qt_public_${room}} ${quiz_room_qt_private_${room}})
                    set(how "links")
                endif()
                if(NOT module IN_LIST allowed)
                    list(APPEND faults "${target} ${how} ${link}, which ${room} may not")
                endif()
            endif()
        endforeach()
    endforeach()
    if(faults)
        list(JOIN faults "\n  " text)
        list(JOIN quiz_rooms ", " order)
        message(FATAL_ERROR "Links against the layers (${order}, each above the one before):\n  ${text}")
    endif()
endfunction()
