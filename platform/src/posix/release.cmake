# The release build's flags on POSIX (cmake/release-build.cmake): Debian's hardening, checked
# buffer functions, stack protection, read-only relocations.
add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
                    -fstack-clash-protection -fcf-protection)
add_link_options(-Wl,-z,relro -Wl,-z,now)
