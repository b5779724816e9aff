# The window's icon at every size a desktop shows it, rendered at build time
# from window/MAINICON.svg (with the renderer window/ finds) into
# icons/SIZE/tesmwin.png of the calling folder's build folder, or at the
# sizes given after `out`. `out` gets the PNGs' paths, in the sizes' order.
set(TESM_ICON_SIZES 16 24 32 48 64 128 256)
function(tesm_icon_pngs out)
    set(icon_svg ${PROJECT_SOURCE_DIR}/window/MAINICON.svg)
    set(sizes ${ARGN})
    if(NOT sizes)
        set(sizes ${TESM_ICON_SIZES})
    endif()
    set(pngs "")
    foreach(size IN LISTS sizes)
        set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/tesmwin.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
            DEPENDS ${icon_svg} VERBATIM)
        list(APPEND pngs ${png})
    endforeach()
    set(${out} ${pngs} PARENT_SCOPE)
endfunction()
