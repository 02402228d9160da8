# SPDX-License-Identifier: GPL-3.0-or-later
# NEWS is a changelog in Debian's format, newest release first: the package
# carries it as its changelog, and the manual page and the AppStream metadata
# take the newest release's version and date from it.

# Sets <version_var> and <date_var> (YYYY-MM-DD) to those of the first entry
# of <news_file>; stops the configure when the entry cannot be read.
function(quiz_read_news news_file version_var date_var)
    file(STRINGS "${news_file}" title LIMIT_COUNT 1)
    if(NOT title MATCHES "^quiz-informatica \\(([^)]+)\\) ")
        message(FATAL_ERROR "${news_file}: the first line names no version: ${title}")
    endif()
    set(version "${CMAKE_MATCH_1}")

    # The entry's closing line: " -- Name <address>  Tue, 22 Dec 2026 12:00:00 +0000"
    file(STRINGS "${news_file}" trailers REGEX "^ -- ")
    list(GET trailers 0 trailer)
    if(NOT trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        message(FATAL_ERROR "${news_file}: the closing line of ${version} has no date: ${trailer}")
    endif()
    set(day "${CMAKE_MATCH_1}")
    set(year "${CMAKE_MATCH_3}")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months "${CMAKE_MATCH_2}" month)
    if(month LESS 0)
        message(FATAL_ERROR "${news_file}: no such month: ${CMAKE_MATCH_2}")
    endif()
    math(EXPR month "${month} + 1")
    foreach(part day month)
        string(LENGTH "${${part}}" digits)
        if(digits EQUAL 1)
            set(${part} "0${${part}}")
        endif()
    endforeach()

    set(${version_var} "${version}" PARENT_SCOPE)
    set(${date_var} "${year}-${month}-${day}" PARENT_SCOPE)
endfunction()
