#!/usr/bin/env bash
# ThreadSanitizer over the tests that put threads against the main thread's queues (the ad
# network's thread and the frame's drain). Builds the library once under TSan in build/tsan,
# then only those tests' files, and runs them; any report fails the run.
#   tools/tsan_threads.sh [GTEST_FILTER]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/tsan"
filter="${1:-ThreadQueue*:AdsTest.*}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBIT_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
fi
cmake --build "$build" -j 8 --target orbit
libs=(/usr/lib/x86_64-linux-gnu/libgtest_main.a /usr/lib/x86_64-linux-gnu/libgtest.a
      -lSDL2_ttf -lSDL2_image -lSDL2_mixer -lpugixml -lcrypto -lsqlite3 -lepoxy -lfontconfig -lSDL2
      /usr/lib/x86_64-linux-gnu/libimgui.a -lfreetype -ldl -pthread)
c++ -std=c++20 -g -O1 -fsanitize=thread -I"$root/src" -I"$root/tests" -I"$root/tests/services" \
  -isystem /usr/include/SDL2 -isystem /usr/include/freetype2 \
  "$root/tests/services/ads_test.cpp" -o "$build/thread_tests" \
  -Wl,--whole-archive "$build/liborbit.a" -Wl,--no-whole-archive "${libs[@]}"
SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  "$build/thread_tests" --gtest_filter="$filter" --gtest_repeat=5
