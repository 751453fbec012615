# Run by CPack on its staging tree before it packs (CPACK_PRE_BUILD_SCRIPTS):
# the compilers' .comment sections (their version strings) serve nobody in
# an installed binary, and lintian names them. Builds keep theirs.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46") # ELF
        continue()
    endif()
    execute_process(COMMAND "${CPACK_PELMORA_OBJCOPY}" --remove-section=.comment "${file}"
                    RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cannot remove the .comment section of ${file}: ${error}")
    endif()
endforeach()
