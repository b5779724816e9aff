# The ZIP that a Windows user downloads (`cpack` in the Windows build
# folder): both programs, a short README and the licence, no folder around them.
install(TARGETS tesmcon tesmwin RUNTIME DESTINATION .)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README-windows.txt DESTINATION . RENAME README.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(windows_flavour win32)
else()
    set(windows_flavour win64)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tesm)
set(CPACK_PACKAGE_VENDOR "tesm developers")
set(CPACK_PACKAGE_FILE_NAME tesm-${PROJECT_VERSION}-${windows_flavour})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
