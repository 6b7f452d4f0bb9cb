#!/usr/bin/env bash
# Builds both trees: build/native (portable core under sanitizers, Linux tools) and
# build/win (the Windows programs and their tests).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/native -j "$jobs"
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMREL_NATIVE_DIR="$top/build/native" > /dev/null
cmake --build build/win -j "$jobs"
