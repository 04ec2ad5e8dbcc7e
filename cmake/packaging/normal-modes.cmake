# Run by cpack once a package's files are staged, before it archives them: every folder
# rwxr-xr-x and every file rw-r--r-- or, when executable, rwxr-xr-x, whatever the umask of the
# machine that makes the packages (the folders cpack makes on its way are made with it).
execute_process(COMMAND ${CPACK_DEMOS_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/reproducible_archive.py
                        --modes ${CPACK_TEMPORARY_DIRECTORY}
                COMMAND_ERROR_IS_FATAL ANY)
