# The ZIP that a Windows user downloads (`cpack` in the Windows build
# folder): the programs built (tesmcon.exe, and tesmwin.exe unless the window
# is left out), a short README and the licence, no folder around them.
install(TARGETS tesmcon RUNTIME DESTINATION .)
if(TARGET tesmwin)
    install(TARGETS tesmwin RUNTIME DESTINATION .)
endif()

# The text files as Notepad of every Windows the programs run on shows them:
# CRLF line ends and a UTF-8 byte-order mark; the README with the project's
# version.
string(ASCII 239 187 191 utf8_bom)
foreach(text IN ITEMS ${CMAKE_CURRENT_LIST_DIR}/README-windows.txt.in:README.txt
                      ${PROJECT_SOURCE_DIR}/LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" text ${text})
    list(GET text 0 source)
    list(GET text 1 name)
    file(READ ${source} content)
    if(source MATCHES "\\.in$")
        string(CONFIGURE "${content}" content @ONLY)
    endif()
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name} "${utf8_bom}${content}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name} DESTINATION .)
endforeach()

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(windows_flavour win32)
else()
    set(windows_flavour win64)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tesm)
set(CPACK_PACKAGE_VENDOR "${TESM_VENDOR}")
set(CPACK_PACKAGE_FILE_NAME tesm-${PROJECT_VERSION}-${windows_flavour})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
# Once CPack has staged the files, each program is signed, or given its
# published signature, when a release asks (packaging/windows-zip-signatures.cmake).
set(CPACK_TESM_AUTHENTICODE ${PROJECT_SOURCE_DIR}/scripts/authenticode.sh)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows-zip-signatures.cmake)
include(CPack)
