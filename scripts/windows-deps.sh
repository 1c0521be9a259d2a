#!/usr/bin/env bash
# Prepares the Windows x64 cross build, from Debian's archive only:
#   1. installs mingw-w64 (posix thread model) and wine when missing (scripts/install-deps.sh);
#   2. cross-builds static RE2, utf8proc and GoogleTest from Debian's source packages, and puts
#      {fmt}'s headers beside them, into BUILD/deps (default build-windows/deps).
# Step 2 is skipped while BUILD/deps was made by this same script and toolchain file; remove
# BUILD/deps to force it. Runs without a terminal and uses sudo only when not root.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)
prefix=$build/deps
work=$build/deps-work
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${JOBS:-$(nproc)}

# python3-six and unicode-data regenerate RE2's Unicode tables, which Debian's source omits.
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix wine64 wine unicode-data \
  python3 python3-six perl

# What the prefix was built from: this script, the toolchain file and the compiler.
recipe=$( { cat "$0" "$toolchain"; x86_64-w64-mingw32-g++-posix --version; } | sha256sum | cut -d' ' -f1)
if [ "$(cat "$prefix/.recipe" 2>/dev/null)" = "$recipe" ]; then
  exit 0
fi

rm -rf "$prefix" "$work"
mkdir -p "$work/src"
tmp=$(mktemp -d /tmp/mora-windows-deps.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# apt-get source with a sources list of its own (deb-src lines for this Debian release) and
# index and cache directories of its own; the machine's apt configuration is left untouched.
fetch_sources() {
  local apt_dir=$tmp/apt codename
  # shellcheck source=/dev/null
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
           "$apt_dir/download"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
       "http://deb.debian.org/debian $codename main" >"$apt_dir/sources.list"
  # apt downloads as its own unprivileged user when run as root: let that user write here.
  chmod 755 "$tmp" "$apt_dir"
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
    chown -R _apt "$apt_dir/lists" "$apt_dir/cache" "$apt_dir/download"
  fi
  local apt=(apt-get -qq -o "Dir::Etc::SourceList=$apt_dir/sources.list"
             -o "Dir::Etc::SourceParts=$apt_dir/parts" -o "Dir::State::Lists=$apt_dir/lists"
             -o "Dir::Cache=$apt_dir/cache")
  "${apt[@]}" update
  (cd "$apt_dir/download" && "${apt[@]}" --download-only source re2 utf8proc googletest)
  # apt has checked every file against the signed index; the uploaders' keys, which
  # dpkg-source would look for, are not on the machine.
  local dsc name
  for dsc in "$apt_dir"/download/*.dsc; do
    name=$(basename "$dsc")
    dpkg-source --no-check -x "$dsc" "$work/src/${name%%_*}" >/dev/null
  done
}

# Configures, builds and installs one CMake project into the prefix, statically.
cross_build() {
  local name=$1 source=$2
  shift 2
  cmake -S "$source" -B "$work/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DMORA_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$work/build/$name" -j "$jobs" >/dev/null
  cmake --install "$work/build/$name" >/dev/null
}

build_re2() {
  local source=$work/src/re2
  # Debian's source leaves out the generated tables; RE2's own make rules rebuild them, the
  # Unicode ones from the unicode-data package (a Debian patch points them there).
  make -s -C "$source" REBUILD_TABLES=1 re2/perl_groups.cc re2/unicode_casefold.cc \
    re2/unicode_groups.cc
  cross_build re2 "$source" -DRE2_BUILD_TESTING=OFF
  mkdir -p "$prefix/lib/pkgconfig"
  sed -e "s#@includedir@#$prefix/include#" -e "s#@libdir@#$prefix/lib#" \
      "$source/re2.pc" >"$prefix/lib/pkgconfig/re2.pc"
}

build_utf8proc() {
  cross_build utf8proc "$work/src/utf8proc" -DUTF8PROC_INSTALL=ON
  # Users of the static library must not declare its functions as DLL imports.
  sed -i 's/-DUTF8PROC_EXPORTS/-DUTF8PROC_STATIC/' "$prefix/lib/pkgconfig/libutf8proc.pc"
}

# gtest's own Windows threading, not winpthreads: the library is then the same as an MSVC one.
# The tests use no mocks, so GoogleMock, which takes as long again to build, is left out.
build_googletest() {
  cross_build googletest "$work/src/googletest" -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=OFF
}

# {fmt} is used as headers only, from the same libfmt-dev the Linux build uses.
install_fmt_headers() {
  local version
  version=$(dpkg-query -W -f='${Version}' libfmt-dev | sed 's/+.*//')
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  cp -r /usr/include/fmt "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/fmt.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include

Name: fmt
Description: {fmt} formatting library, headers only
Version: $version
Cflags: -I\${includedir} -DFMT_HEADER_ONLY=1
EOF
}

fetch_sources
build_re2
build_utf8proc
build_googletest
install_fmt_headers
echo "$recipe" >"$prefix/.recipe"
echo "Windows dependencies built in $prefix"
