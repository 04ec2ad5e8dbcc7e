# The build flags of every build whose programs go into a package.
#
# The same sources give the same bytes in any folder: the folders of the build machine are left
# out of the objects (and so out of the build ID, which hashes the whole linked file).
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
if(WIN32)
    # A Windows program's header carries the link time unless told otherwise.
    add_link_options(-Wl,--no-insert-timestamp)
else()
    # Debian's hardening: checked buffer functions, stack protection, read-only relocations.
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
                        -fstack-clash-protection -fcf-protection)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
