# The release date of the project's version as YYYY-MM-DD, for the man pages
# and the metainfo: the date of the oldest entry of debian/changelog for that
# upstream version, so that the files built are the same on any day. Fails
# when the changelog has no entry for the version.
function(tesm_release_date out)
    set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
    file(STRINGS ${changelog} lines ENCODING UTF-8)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    set(upstream "")
    set(date "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
            # The Debian revision after the last hyphen is not the project's.
            string(REGEX REPLACE "-[^-]*$" "" upstream "${CMAKE_MATCH_1}")
        elseif(upstream STREQUAL PROJECT_VERSION
               AND line MATCHES "^ -- .*  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
            set(day ${CMAKE_MATCH_1})
            set(year ${CMAKE_MATCH_3})
            list(FIND months ${CMAKE_MATCH_2} month)
            math(EXPR month "${month} + 1")
            # Entries stand newest first: the last one read is the oldest.
            if(month GREATER 0)
                string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
                string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
                set(date "${year}-${month}-${day}")
            endif()
        endif()
    endforeach()
    if(date STREQUAL "")
        message(FATAL_ERROR "debian/changelog has no dated entry for version ${PROJECT_VERSION} of project()")
    endif()
    set(${out} ${date} PARENT_SCOPE)
endfunction()
