# The release packages a learner downloads, made by cpack (the package preset) into
# DEMOS_PACKAGE_DIR beside their SHA256SUMS:
#
#   console-demos_<version>_amd64.deb            for Debian 12 and later (glibc 2.36)
#   libconsole-platform-dev_<version>_amd64.deb  the platform for a learner's own programs:
#                                                headers, library, CMake and pkg-config files
#   console-demos-<version>-linux-x86_64.tar.gz  the programs linked fully statically, for any
#                                                x86-64 Linux, and the platform
#   console-demos-<version>-windows-x86_64.zip   the Windows programs, built with mingw-w64, and
#                                                the platform for mingw-w64
#
# Each takes the components programs, manuals (not the zip), guides and development of a build
# of its own (debian/, static/, windows/), stripped, and the files of its own kind made here:
# the Debian copyright and changelog and the manual pages compressed (components debian and
# debian_development, the latter with the reference as the development package's
# documentation), LICENSE (tarball), LICENSE.txt and README.txt (zip). The version is the
# project's. With the same SOURCE_DATE_EPOCH (without it, the time of the last commit) two runs
# give the same bytes, in any folder and under any umask.

include(ExternalProject)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(DEMOS_PACKAGE_DIR ${CMAKE_BINARY_DIR}/packages CACHE PATH "Where the release packages go")
set(DEMOS_MAINTAINER "Console demos authors <console-demos@example.org>"
    CACHE STRING "The packages' maintainer: name <address>")

set(package_name console-demos)
set(deb_file ${package_name}_${PROJECT_VERSION}_amd64.deb)
set(development_package libconsole-platform-dev)
set(development_deb_file ${development_package}_${PROJECT_VERSION}_amd64.deb)
set(tarball_folder ${package_name}-${PROJECT_VERSION}-linux-x86_64)
set(zip_folder ${package_name}-${PROJECT_VERSION}-windows-x86_64)
set(package_files ${deb_file} ${development_deb_file} ${tarball_folder}.tar.gz ${zip_folder}.zip)
set(packaging_files ${CMAKE_BINARY_DIR}/packaging)

# The date of the release, for the changelog and the archives' times.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(source_date_epoch $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    if(NOT source_date_epoch)
        string(TIMESTAMP source_date_epoch "%s" UTC)
    endif()
endif()

# The packages' programs come from builds of their own, of the programs alone (no tests), with
# the release's flags; cpack installs them. On Windows the programs stand in the top folder
# beside the guides' folders. The Debian package's library goes where Debian keeps an
# architecture's libraries (lib/x86_64-linux-gnu), the archives' in lib/.
function(programs_build name)
    ExternalProject_Add(${name}_programs
        SOURCE_DIR ${CMAKE_SOURCE_DIR}
        BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
        PREFIX ${CMAKE_BINARY_DIR}/sub-builds
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DDEMOS_TESTS=OFF -DDEMOS_RELEASE=ON ${ARGN}
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON)
endfunction()
set(compilers -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER})
programs_build(debian ${compilers}
               -DCMAKE_STRIP=${CMAKE_SOURCE_DIR}/cmake/packaging/strip-for-debian
               -DCMAKE_INSTALL_LIBDIR:PATH=lib/${CMAKE_LIBRARY_ARCHITECTURE})
programs_build(static ${compilers} -DDEMOS_STATIC=ON -DCMAKE_INSTALL_LIBDIR:PATH=lib)
programs_build(windows -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake
               -DCMAKE_INSTALL_BINDIR:PATH=. -DCMAKE_INSTALL_DOCDIR:PATH=.
               -DCMAKE_INSTALL_LIBDIR:PATH=lib)

# Debian's files: a machine-readable copyright file made from LICENSE, the changelog of a native
# package, and the manual pages compressed as Debian's policy asks (gzip -9n: no name, no time).
find_program(GZIP gzip REQUIRED)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${license}")
set(copyright_holder ${CMAKE_MATCH_1})
string(REGEX REPLACE "^[^\n]*\n\nCopyright[^\n]*\n\n" "" license_text "${license}")
string(REGEX REPLACE "\n$" "" license_text "${license_text}")
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text " ${license_text}")
configure_file(cmake/packaging/copyright.in ${packaging_files}/copyright @ONLY)
set(ENV{SOURCE_DATE_EPOCH} ${source_date_epoch})  # the time string(TIMESTAMP) takes
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(cmake/packaging/changelog.in ${packaging_files}/changelog @ONLY)
configure_file(cmake/packaging/README.txt.in ${packaging_files}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(LICENSE ${packaging_files}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

function(compress_for_debian source compressed)
    add_custom_command(OUTPUT ${compressed}
                       COMMAND ${GZIP} -9n -c ${source} > ${compressed}
                       DEPENDS ${source} VERBATIM)
endfunction()

compress_for_debian(${packaging_files}/changelog ${packaging_files}/changelog.gz)
install(FILES ${packaging_files}/copyright ${packaging_files}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${packaging_files}/copyright ${packaging_files}/changelog.gz platform/README.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${development_package}
        COMPONENT debian_development EXCLUDE_FROM_ALL)
configure_file(cmake/packaging/lintian-overrides.in
               ${packaging_files}/overrides/${development_package} @ONLY)
install(FILES ${packaging_files}/overrides/${development_package}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        COMPONENT debian_development EXCLUDE_FROM_ALL)
install(FILES LICENSE DESTINATION . COMPONENT tarball EXCLUDE_FROM_ALL)
install(FILES ${packaging_files}/LICENSE.txt ${packaging_files}/README.txt
        DESTINATION . COMPONENT zip EXCLUDE_FROM_ALL)

# Called once every program is known.
function(package_programs)
    get_property(programs GLOBAL PROPERTY DEMO_PROGRAMS)
    set(pages "")
    foreach(program IN LISTS programs)
        set(page ${packaging_files}/man1/${program}.1.gz)
        compress_for_debian(${CMAKE_SOURCE_DIR}/${program}/${program}.1 ${page})
        list(APPEND pages ${page})
    endforeach()
    add_custom_target(debian_files ALL DEPENDS ${pages} ${packaging_files}/changelog.gz)
    install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian
            EXCLUDE_FROM_ALL)
    if(DEMOS_TESTS)
        include(${CMAKE_SOURCE_DIR}/cmake/packaging/tests.cmake)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL package_programs)

# What each kind of package takes from which build (cpack reads it once per generator).
set(CPACK_DEMOS_MAIN_BUILD ${CMAKE_BINARY_DIR})
set(CPACK_DEMOS_DEBIAN_BUILD ${CMAKE_BINARY_DIR}/debian)
set(CPACK_DEMOS_STATIC_BUILD ${CMAKE_BINARY_DIR}/static)
set(CPACK_DEMOS_WINDOWS_BUILD ${CMAKE_BINARY_DIR}/windows)
set(CPACK_DEMOS_TARBALL_FOLDER ${tarball_folder})
set(CPACK_DEMOS_ZIP_FOLDER ${zip_folder})
set(CPACK_DEMOS_DEB_FILE ${deb_file})
set(CPACK_DEMOS_DEVELOPMENT_PACKAGE ${development_package})
set(CPACK_DEMOS_DEVELOPMENT_DEB_FILE ${development_deb_file})
set(CPACK_DEMOS_PACKAGE_DIR ${DEMOS_PACKAGE_DIR})
set(CPACK_DEMOS_PACKAGE_FILES ${package_files})
set(CPACK_DEMOS_SOURCE_DATE_EPOCH ${source_date_epoch})
set(CPACK_DEMOS_PYTHON ${Python3_EXECUTABLE})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/packaging/package-kinds.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/packaging/normal-modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/packaging/collect.cmake)

set(CPACK_GENERATOR DEB TGZ ZIP)
set(CPACK_PACKAGE_NAME ${package_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${copyright_holder})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small console programs for learning C++ classes and streams")
set(CPACK_PACKAGE_DESCRIPTION [[
Five short C++ programs, each showing one technique of class design or of
stream input and output: operator overloading on a vector of 16-bit integers
(scalevec), a string class that owns its text (strjoin), a file stream that
writes and reads back a word (fileecho), reading a word and a line into a
small buffer (cityread), and a class derived from two bases (twobase). Each
comes with a manual page and a learner's guide beside its source code, in
/usr/share/doc/console-demos/.]])
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
set(CPACK_STRIP_FILES ON)
# Folders rwxr-xr-x, whatever the umask of the machine that makes the packages (and
# normal-modes.cmake sets every folder and file that cpack makes itself).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DEMOS_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
