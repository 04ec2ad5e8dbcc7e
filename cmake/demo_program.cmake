# demo_program(<name> <source>...): one of the console programs. Builds the executable against
# the platform; installs it (component programs) with its manual page <name>.1 (manuals) and
# its learner's guide README.md beside the sources it points at (guides, in <docdir>/<name>/);
# and has the tests run the sample sessions of the guide against it.
function(demo_program name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE platform::platform demos_warnings)
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
    install(FILES ${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manuals)
    install(FILES README.md ${ARGN} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${name} COMPONENT guides)
    set_property(GLOBAL APPEND PROPERTY DEMO_PROGRAMS ${name})
    # What a page of the program shows, where the half makes one: its source files, and its
    # guide's title.
    list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE listing)
    set_target_properties(${name} PROPERTIES DEMO_LISTING "${listing}"
                                             DEMO_GUIDE ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
    # The guides show sessions on Linux, down to byte counts and permission bits, run where the
    # half can run them (DEMO_GUIDE_SESSIONS); a system with other line ends checks the same
    # transcripts in the end-to-end tests.
    if(DEMOS_TESTS AND DEMO_GUIDE_SESSIONS)
        add_guide_test(${name})
    endif()
endfunction()
