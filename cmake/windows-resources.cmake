# The resources every Windows program of tesm carries: its version resource
# (cmake/version.rc.in) and its own manifest (written from the template
# `manifest_in`), both with the project's version, in one resource script
# written into the calling folder's build folder, which the function returns
# in `out`; `extra` is the path of a resource script in that build folder to
# include as well, or empty.
# language: the version texts' language as four hex digits (0409 English,
# 0411 Japanese).

# Who makes tesm (the programs' CompanyName, the ZIP's and the installer's
# vendor) and the licence's copyright line (their LegalCopyright).
set(TESM_VENDOR "tesm developers")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE TESM_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

function(tesm_windows_resources out program description language manifest_in extra)
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${folder}/${program}-version.rc @ONLY)
    set(manifest ${folder}/${program}.manifest)
    configure_file(${manifest_in} ${manifest} @ONLY)
    set(script "// ${program}.exe's resources, written by windows-resources.cmake.\n")
    if(extra)
        get_filename_component(extra_name ${extra} NAME)
        string(APPEND script "#include \"${extra_name}\"\n")
    endif()
    string(APPEND script "#include \"${program}-version.rc\"\n\n1 24 \"${manifest}\"\n")
    file(CONFIGURE OUTPUT ${folder}/${program}.rc CONTENT "${script}" @ONLY)
    set_source_files_properties(${folder}/${program}.rc PROPERTIES
        OBJECT_DEPENDS "${manifest};${folder}/${program}-version.rc;${extra}"
        INCLUDE_DIRECTORIES ${folder})
    set(${out} ${folder}/${program}.rc PARENT_SCOPE)
endfunction()
