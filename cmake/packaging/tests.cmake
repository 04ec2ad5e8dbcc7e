# The end-to-end tests once more, against the programs as unpacked from each package: every one
# for the two Linux packages (the static programs must still find the terminal's description),
# the piped transcripts under wine for the zip; and the packages' contents. They carry the label
# package and need the packages first: the package workflow runs them after cpack.

set(unpacked ${CMAKE_BINARY_DIR}/unpacked)
add_test(NAME packages.unpack
         COMMAND ${CMAKE_COMMAND} -DPACKAGE_DIR=${DEMOS_PACKAGE_DIR} -DUNPACKED=${unpacked}
                 "-DPACKAGES=${package_files}" -P ${CMAKE_SOURCE_DIR}/cmake/packaging/unpack.cmake)
set_tests_properties(packages.unpack PROPERTIES FIXTURES_SETUP packages LABELS package)

add_test(NAME packages.contents
         COMMAND ${Python3_EXECUTABLE} ${DEMO_TESTING_DIR}/test_packages.py -v
                 ${DEMOS_PACKAGE_DIR} ${unpacked} ${deb_file} ${development_deb_file}
                 ${tarball_folder} ${zip_folder} ${CMAKE_SOURCE_DIR}/platform/include/platform
                 ${programs})
set_tests_properties(packages.contents PROPERTIES
    FIXTURES_REQUIRED packages LABELS package ENVIRONMENT "PYTHONPATH=${DEMO_TESTING_DIR}")

set(wine_loader /usr/lib/wine/wine64)
if(EXISTS ${wine_loader})
    set(wine_run ${CMAKE_SOURCE_DIR}/platform/src/windows/testing/wine-run.sh
                 --prefix ${CMAKE_BINARY_DIR}/wine)
    add_test(NAME packages.wine.start COMMAND ${wine_run} --start)
    add_test(NAME packages.wine.stop COMMAND ${wine_run} --stop)
    set_tests_properties(packages.wine.start PROPERTIES
        FIXTURES_SETUP wine_packages TIMEOUT 120 LABELS package)
    set_tests_properties(packages.wine.stop PROPERTIES
        FIXTURES_CLEANUP wine_packages LABELS package)
    demo_shell_words(launcher ${wine_run})
else()
    message(WARNING "No wine (${wine_loader}): the zip's programs are not tested")
endif()

# A learner's own program from each kind of package alone (test_learner_packages.py).
function(learner_test kind)
    add_test(NAME packages.learner.${kind}
             COMMAND ${Python3_EXECUTABLE} ${DEMO_TESTING_DIR}/test_learner_packages.py -v
                     ${kind} ${ARGN})
    set_tests_properties(packages.learner.${kind} PROPERTIES
        ENVIRONMENT "PYTHONPATH=${DEMO_TESTING_DIR};DEMO_SYSTEM=${PLATFORM_SYSTEM}"
        FIXTURES_REQUIRED packages TIMEOUT 600 LABELS package)
endfunction()
learner_test(deb ${DEMOS_PACKAGE_DIR}/${deb_file} ${DEMOS_PACKAGE_DIR}/${development_deb_file})
learner_test(tarball ${DEMOS_PACKAGE_DIR}/${tarball_folder}.tar.gz)
if(DEFINED launcher)
    learner_test(zip ${DEMOS_PACKAGE_DIR}/${zip_folder}.zip
                 ${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake)
    set_tests_properties(packages.learner.zip PROPERTIES
        ENVIRONMENT "PYTHONPATH=${DEMO_TESTING_DIR};DEMO_SYSTEM=windows;DEMO_LAUNCHER=${launcher}"
        FIXTURES_REQUIRED "packages;wine_packages")
endif()

# package_test(<program> <test file> <package> <program's path> [<environment>...]): the
# environment, where given, names the system in place of this build's.
function(package_test program test_file package path)
    get_filename_component(test_name ${test_file} NAME_WE)
    string(TOUPPER ${program} variable)
    set(test ${program}.${test_name}.${package})
    add_test(NAME ${test} COMMAND ${Python3_EXECUTABLE} ${test_file} -v)
    set_tests_properties(${test} PROPERTIES
        ENVIRONMENT "PYTHONPATH=${DEMO_TESTING_DIR};${variable}=${path};DEMO_SYSTEM=${PLATFORM_SYSTEM};${ARGN}"
        FIXTURES_REQUIRED packages TIMEOUT 300 LABELS "${program};package")
endfunction()

get_property(end_to_end_tests GLOBAL PROPERTY DEMO_END_TO_END_TESTS)
foreach(entry IN LISTS end_to_end_tests)
    string(REPLACE "|" ";" entry ${entry})
    list(GET entry 0 program)
    list(GET entry 1 test_file)
    package_test(${program} ${test_file} deb ${unpacked}/deb/usr/bin/${program})
    package_test(${program} ${test_file} tarball
                 ${unpacked}/tarball/${tarball_folder}/bin/${program})
    if(test_file MATCHES "_piped\\.py$" AND DEFINED launcher)
        package_test(${program} ${test_file} zip ${unpacked}/zip/${zip_folder}/${program}.exe
                     DEMO_SYSTEM=windows "DEMO_LAUNCHER=${launcher}")
        get_filename_component(test_name ${test_file} NAME_WE)
        set_property(TEST ${program}.${test_name}.zip APPEND PROPERTY
                     FIXTURES_REQUIRED wine_packages)
    endif()
endforeach()
