# Writes the program icon MAINICON as resource script data from MAINICON.xpm,
# the build's 32 x 32 rendering of MAINICON.svg: an image in 16 colours
# (4 bits a pixel), the XPM's colours first in the palette, every pixel opaque.
# Usage: cmake -DXPM=MAINICON.xpm -DOUTPUT=MAINICON.rc -P generate_icon.cmake
cmake_policy(VERSION 3.25)

file(STRINGS "${XPM}" quoted REGEX "^\"")
list(TRANSFORM quoted REPLACE "^\"(.*)\",?$" "\\1")
list(POP_FRONT quoted values)
string(REPLACE " " ";" values "${values}")
list(GET values 0 width)
list(GET values 1 height)
list(GET values 2 colours)
if(NOT width EQUAL 32 OR NOT height EQUAL 32 OR colours GREATER 16)
    message(FATAL_ERROR "${XPM}: the icon is 32 x 32 in at most 16 colours")
endif()

# Bytes as two hex digits each, little-endian for wider numbers.
set(bytes "")
function(append_number value count)
    foreach(i RANGE 1 ${count})
        math(EXPR byte "${value} & 255" OUTPUT_FORMAT HEXADECIMAL)
        string(REPLACE "0x" "" byte "${byte}")
        string(LENGTH "${byte}" digits)
        if(digits EQUAL 1)
            set(byte "0${byte}")
        endif()
        list(APPEND bytes ${byte})
        math(EXPR value "${value} >> 8")
    endforeach()
    set(bytes "${bytes}" PARENT_SCOPE)
endfunction()

# The image's resource id: above those windres gives, from 1 up, to the
# images of an ICON statement in the same resources.
set(image_id 100)
set(pixel_bytes 512)  # 32 rows of 16 bytes
set(mask_bytes 128)   # 32 rows of 4 bytes, all 0: opaque
# BITMAPINFOHEADER; the height counts the colour image and its mask.
foreach(field IN ITEMS 40:4 32:4 64:4 1:2 4:2 0:4 640:4 0:4 0:4 0:4 0:4)
    string(REPLACE ":" ";" field "${field}")
    append_number(${field})
endforeach()

set(symbols "")
foreach(index RANGE 0 15)
    if(index LESS colours)
        list(GET quoted ${index} line)
        string(SUBSTRING "${line}" 0 1 symbol)
        list(APPEND symbols "${symbol}")
        string(REGEX REPLACE ".*#(..)(..)(..)$" "\\3;\\2;\\1" bgr "${line}")
        list(APPEND bytes ${bgr} 00)
    else()
        list(APPEND bytes 00 00 00 00)
    endif()
endforeach()

# Pixel rows bottom-up, two pixels a byte, the left one in the high half.
list(SUBLIST quoted ${colours} 32 rows)
list(REVERSE rows)
foreach(row IN LISTS rows)
    foreach(column RANGE 0 31 2)
        string(SUBSTRING "${row}" ${column} 1 left)
        math(EXPR next "${column} + 1")
        string(SUBSTRING "${row}" ${next} 1 right)
        list(FIND symbols "${left}" high)
        list(FIND symbols "${right}" low)
        math(EXPR byte "(${high} << 4) | ${low}")
        append_number(${byte} 1)
    endforeach()
endforeach()
foreach(i RANGE 1 ${mask_bytes})
    list(APPEND bytes 00)
endforeach()
list(LENGTH bytes image_bytes)

set(icon_bytes "${bytes}")
set(bytes "")
# The icon group: one entry, the image of 32 x 32, 16 colours, 4 bits.
foreach(field IN ITEMS 0:2 1:2 1:2 32:1 32:1 16:1 0:1 1:2 4:2 ${image_bytes}:4 ${image_id}:2)
    string(REPLACE ":" ";" field "${field}")
    append_number(${field})
endforeach()
set(group_bytes "${bytes}")

# Resource script data is 16-bit words.
function(words out)
    set(text "")
    set(bytes ${ARGN})
    list(LENGTH bytes count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET bytes ${i} low)
        list(GET bytes ${j} high)
        math(EXPR n "(${i} / 2) % 12")
        if(n EQUAL 0)
            string(APPEND text "\n   ")
        endif()
        string(APPEND text " 0x${high}${low},")
    endforeach()
    string(REGEX REPLACE ",$" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
words(icon_words ${icon_bytes})
words(group_words ${group_bytes})

file(WRITE "${OUTPUT}" "// Written by generate_icon.cmake from MAINICON.xpm; do not edit.
// Image ${image_id} (type 3, an icon image) and its group MAINICON (type 14).
${image_id} 3
BEGIN${icon_words}
END

MAINICON 14
BEGIN${group_words}
END
")
