# Run by CPack with the ZIP's files staged: each program goes through
# scripts/authenticode.sh, which signs it, or attaches its published
# signature, when the release asks, and otherwise leaves it as it is. The
# signature is named after the ZIP and the program (tesm-VERSION-win32/tesmcon.exe).
foreach(program IN ITEMS tesmcon.exe tesmwin.exe)
    set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${program})
    if(EXISTS ${staged})
        execute_process(COMMAND ${CPACK_TESM_AUTHENTICODE} ${staged} ${CPACK_PACKAGE_FILE_NAME}/${program}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
