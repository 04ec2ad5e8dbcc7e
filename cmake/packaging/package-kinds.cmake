# Read by cpack once for each kind of package (CPACK_GENERATOR): which components of which build
# it takes, and where they go. The variables CPACK_DEMOS_* come from cmake/packaging.cmake.

# The archives' times, as the changelog's date, are the release's.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_DEMOS_SOURCE_DATE_EPOCH})
endif()

set(CPACK_INSTALL_CMAKE_PROJECTS "")
macro(take build)
    foreach(component ${ARGN})
        list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${build} console_demos ${component} /)
        # Where a kind of package is made of components, each entry brings its own.
        string(TOUPPER ${component} upper)
        set(CPACK_COMPONENTS_${upper} ${component})
    endforeach()
endmacro()

if(CPACK_GENERATOR STREQUAL "DEB")
    # Two packages: the programs with their manual pages and guides, and the platform for a
    # learner's own programs, which needs the terminal library's headers and library to link.
    take(${CPACK_DEMOS_DEBIAN_BUILD} programs guides development)
    take(${CPACK_DEMOS_MAIN_BUILD} debian debian_development)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
    foreach(component PROGRAMS GUIDES DEBIAN)
        set(CPACK_COMPONENT_${component}_GROUP demos)
    endforeach()
    foreach(component DEVELOPMENT DEBIAN_DEVELOPMENT)
        set(CPACK_COMPONENT_${component}_GROUP platform)
    endforeach()
    # Each package's description starts with its own summary.
    set(CPACK_DEBIAN_DEMOS_DESCRIPTION
        "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
    unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
    set(CPACK_DEBIAN_DEMOS_PACKAGE_NAME ${CPACK_PACKAGE_NAME})
    set(CPACK_DEBIAN_DEMOS_FILE_NAME ${CPACK_DEMOS_DEB_FILE})
    set(CPACK_DEBIAN_PLATFORM_PACKAGE_NAME ${CPACK_DEMOS_DEVELOPMENT_PACKAGE})
    set(CPACK_DEBIAN_PLATFORM_FILE_NAME ${CPACK_DEMOS_DEVELOPMENT_DEB_FILE})
    set(CPACK_DEBIAN_PLATFORM_PACKAGE_SOURCE ${CPACK_PACKAGE_NAME})
    set(CPACK_DEBIAN_PLATFORM_PACKAGE_SECTION libdevel)
    set(CPACK_DEBIAN_PLATFORM_PACKAGE_DEPENDS libncurses-dev)
    set(CPACK_DEBIAN_PLATFORM_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_DEBIAN_PLATFORM_DESCRIPTION [[
console platform for learning C++ classes and streams (development)
The library beneath the console-demos programs, for a learner's own
programs: streams with the classic console's rules, a 16-bit integer
type, clearing the screen and waiting for a key. It brings the headers,
the static library, a CMake package (find_package(console_platform)) and
a pkg-config file (pkg-config --cflags --libs console_platform), and its
reference in /usr/share/doc/libconsole-platform-dev/.]])
elseif(CPACK_GENERATOR STREQUAL "TGZ")
    take(${CPACK_DEMOS_STATIC_BUILD} programs manuals guides development)
    take(${CPACK_DEMOS_MAIN_BUILD} tarball)
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_DEMOS_TARBALL_FOLDER})
    set(CPACK_PACKAGING_INSTALL_PREFIX /)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
    take(${CPACK_DEMOS_WINDOWS_BUILD} programs guides development)
    take(${CPACK_DEMOS_MAIN_BUILD} zip)
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_DEMOS_ZIP_FOLDER})
    set(CPACK_PACKAGING_INSTALL_PREFIX /)
endif()
