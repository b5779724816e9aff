#!/usr/bin/env bash
# Builds the window as one page, BUILD_DIR/tesmweb.html: the logic compiled
# to WebAssembly by Debian's emscripten, inside the page that
# window/web/generate_page.py writes from the form description. Two builds
# give the same bytes: no time stamps, and the sources named from the
# checkout's root whatever folder it is in.
# Usage: bash scripts/web-build.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build_dir=$(cd "$1" && pwd)
"$root/scripts/need-packages.sh" page

# emscripten runs its JavaScript tools with the machine's node, which finds
# Debian's node-acorn there only when told.
export NODE_PATH=/usr/share/nodejs
export SOURCE_DATE_EPOCH=0

sources=(
    core/wave_header.cpp core/silence_block.cpp core/byte_allocator.cpp
    window/logic/form_logic.cpp window/logic/length_syntax.cpp window/logic/memory_stream.cpp
    window/system/zero_bytes.cpp
    window/web/page_system.cpp window/web/page_script.cpp window/web/page_form.cpp
    window/web/tesmweb.cpp
)
cd "$root"
# The page's own memcmp, compiled apart with -fno-builtin and linked first.
em++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -fno-builtin -c window/web/page_memcmp.cpp \
    -o "$build_dir/page_memcmp.o"
# The memory grows to wasm32's 4 GiB; a refused growth is a failed
# allocation. The pump and the modal boxes suspend the C++ (Asyncify) while
# the browser runs.
em++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -fexceptions \
    -ffile-prefix-map="$root"=. \
    -Icore -Iplatform -Iwindow/logic -Iwindow/system -Iwindow/web \
    "$build_dir/page_memcmp.o" "${sources[@]}" \
    -sENVIRONMENT=web -sSINGLE_FILE=1 -sASYNCIFY=1 \
    -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB -sEXIT_RUNTIME=0 \
    -sEXPORTED_FUNCTIONS=_main,_tesm_dispatch_waiting -sEXPORTED_RUNTIME_METHODS=ccall \
    -o "$build_dir/tesmweb-module.js"
PYTHONPATH="$root/window" python3 window/web/generate_page.py window/Unit1.ui \
    window/web/page.css window/web/page.js "$build_dir/tesmweb-module.js" "$build_dir/tesmweb.html"
echo "$build_dir/tesmweb.html"
