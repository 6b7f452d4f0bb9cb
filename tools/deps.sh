#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the Wine test bed need and this machine lacks.
set -euo pipefail
need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }
for pkg in cmake make g++ gcc clang libclang-rt-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest \
           wine wine64 fonts-wine xvfb xauth x11-utils socat imagemagick python3 procps util-linux \
           fp-utils; do
    have_pkg "$pkg" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
    echo "deps.sh: installing ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    SUDO=
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" > /dev/null
fi
