# The release build's flags on Windows (cmake/release-build.cmake): a program's header carries
# the link time unless told otherwise.
add_link_options(-Wl,--no-insert-timestamp)
