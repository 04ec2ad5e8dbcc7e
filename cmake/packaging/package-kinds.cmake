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
    endforeach()
endmacro()

if(CPACK_GENERATOR STREQUAL "DEB")
    take(${CPACK_DEMOS_DEBIAN_BUILD} programs guides)
    take(${CPACK_DEMOS_MAIN_BUILD} debian)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
    take(${CPACK_DEMOS_STATIC_BUILD} programs manuals guides)
    take(${CPACK_DEMOS_MAIN_BUILD} tarball)
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_DEMOS_TARBALL_FOLDER})
    set(CPACK_PACKAGING_INSTALL_PREFIX /)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
    take(${CPACK_DEMOS_WINDOWS_BUILD} programs guides)
    take(${CPACK_DEMOS_MAIN_BUILD} zip)
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_DEMOS_ZIP_FOLDER})
    set(CPACK_PACKAGING_INSTALL_PREFIX /)
endif()
