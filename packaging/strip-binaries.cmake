# Run by CPack on the staged files before it packs them: strips the programs
# as Debian's own packages are stripped (dh_strip), the debugging symbols and
# the compiler's .comment and .note sections out.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER programs INCLUDE REGEX "/bin/[^/]+$")
foreach(program ${programs})
    execute_process(COMMAND "${CPACK_STRIP_PROGRAM}" --remove-section=.comment
                            --remove-section=.note --strip-unneeded "${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
