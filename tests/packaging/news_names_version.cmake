# SPDX-License-Identifier: GPL-3.0-or-later
# The newest entry of NEWS is the version being built, so the package's
# changelog, the manual page and the AppStream release all name it.
# cmake -DNEWS=... -DVERSION=... -P news_names_version.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../packaging/News.cmake")
quiz_read_news("${NEWS}" news_version news_date)
if(NOT news_version STREQUAL VERSION)
    message(FATAL_ERROR "NEWS begins with ${news_version} (${news_date}), "
                        "but the project's version is ${VERSION}")
endif()
message(STATUS "NEWS: ${news_version} of ${news_date}")
