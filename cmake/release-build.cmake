# The build flags of every build whose programs go into a package.
#
# The same sources give the same bytes in any folder: the folders of the build machine are left
# out of the objects (and so out of the build ID, which hashes the whole linked file).
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
# And the system's own: the half's release.cmake (hardening, no link time in the file).
include(${PLATFORM_HALF_DIR}/release.cmake OPTIONAL)
