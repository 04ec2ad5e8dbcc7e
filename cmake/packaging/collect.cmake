# Run by cpack after each kind of package: rewrites the package so that its bytes depend on its
# files alone (reproducible_archive.py), copies it into CPACK_DEMOS_PACKAGE_DIR, and writes
# SHA256SUMS there for the release's packages present, in the form `sha256sum -c` reads.

file(MAKE_DIRECTORY ${CPACK_DEMOS_PACKAGE_DIR})
foreach(made IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND ${CPACK_DEMOS_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/reproducible_archive.py
                            ${made} $ENV{SOURCE_DATE_EPOCH}
                    COMMAND_ERROR_IS_FATAL ANY)
    file(COPY ${made} DESTINATION ${CPACK_DEMOS_PACKAGE_DIR})
endforeach()

set(sums "")
foreach(name IN LISTS CPACK_DEMOS_PACKAGE_FILES)
    if(EXISTS ${CPACK_DEMOS_PACKAGE_DIR}/${name})
        file(SHA256 ${CPACK_DEMOS_PACKAGE_DIR}/${name} sum)
        string(APPEND sums "${sum}  ${name}\n")
    endif()
endforeach()
file(WRITE ${CPACK_DEMOS_PACKAGE_DIR}/SHA256SUMS "${sums}")
