#!/usr/bin/env bash
# Fetches the parts of Debian's llvm-toolchain-22 source package that the page's C++ runtime is
# built from (libunwind, libc++abi, libc++, their CMake and the C library's shared headers), with
# an apt configuration of the build folder's own: the Debian archive's source lines for this
# release, apt's own verification of the signed index and of each file's checksum. Of the
# versions Debian offers, takes the one closest to the page compiler's libc++ headers; stops with
# one line naming both versions when they differ in major or minor version, where the headers
# and the library no longer share an ABI.
#
# Usage: fetch_llvm_source.sh FOLDER LIBCXX_CONFIG
# (FOLDER: where the source is unpacked, with the version in FOLDER/.version; LIBCXX_CONFIG: the
# page compiler's include/c++/v1/__config)
set -euo pipefail

folder=$(realpath -m "$1")
config=$2
package=llvm-toolchain-22

# The headers' version: _LIBCPP_VERSION is major * 10000 + minor * 100 + patch.
number=$(sed -n 's/^# *define _LIBCPP_VERSION \([0-9]*\)$/\1/p' "$config")
headers="$((number / 10000)).$((number / 100 % 100)).$((number % 100))"

apt_folder=$folder.apt
mkdir -p "$apt_folder/lists/partial" "$apt_folder/cache/archives/partial" "$apt_folder/parts"
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt_folder/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main
EOF
apt_options=(
    -o "Dir::Etc::SourceList=$apt_folder/sources.list"
    -o "Dir::Etc::SourceParts=$apt_folder/parts"
    -o "Dir::State::Lists=$apt_folder/lists"
    -o "Dir::Cache=$apt_folder/cache"
    # The files are fetched into the build folder, which apt's own user may not reach.
    -o "APT::Sandbox::User=$(id -un)"
)
apt-get "${apt_options[@]}" -qq update

# Each version Debian has as its upstream version (no epoch, no Debian revision), closest first.
upstream() { sed -e 's/^[0-9]*://' -e 's/-[^-]*$//' -e 's/[~+].*$//'; }
distance() {
    local IFS=.
    read -r major minor patch <<<"$1"
    read -r want_major want_minor want_patch <<<"$headers"
    echo $(((major - want_major) * 1000000 + (minor - want_minor) * 1000 +
        (patch > want_patch ? patch - want_patch : want_patch - patch)))
}
best=
best_distance=
while read -r version; do
    candidate=$(upstream <<<"$version")
    away=$(distance "$candidate")
    away=${away#-}
    if [ -z "$best" ] || [ "$away" -lt "$best_distance" ]; then
        best=$version
        best_distance=$away
    fi
done < <(apt-cache "${apt_options[@]}" showsrc "$package" | sed -n 's/^Version: //p')
if [ -z "$best" ]; then
    echo "Debian's archive offers no $package source for $codename" >&2
    exit 1
fi
source_version=$(upstream <<<"$best")
if [ "${source_version%.*}" != "${headers%.*}" ]; then
    echo "the page compiler's libc++ headers are $headers and Debian's $package source is" \
        "$source_version: the runtime built from it would not match the headers" >&2
    exit 1
fi

download=$apt_folder/download
rm -rf "$download" "$folder"
mkdir -p "$download" "$folder"
(cd "$download" && apt-get "${apt_options[@]}" -qq source --download-only "$package=$best")
top=${package}_$source_version
parts=(cmake libcxx libcxxabi libunwind runtimes llvm/cmake llvm/utils/llvm-lit
    compiler-rt/lib/builtins/wasm libc/shared libc/src/__support libc/hdr
    libc/include/llvm-libc-macros libc/include/llvm-libc-types libc/config)
xz -dc -T0 "$download/${package}_$source_version.orig.tar.xz" |
    tar -x -C "$folder" --strip-components=1 "${parts[@]/#/$top/}"
rm -rf "$download"
echo "$source_version" >"$folder/.version"
