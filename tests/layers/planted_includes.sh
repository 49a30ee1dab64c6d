#!/usr/bin/env bash
# Plants one include in an otherwise empty tree and runs the include check on
# it: a forbidden include must fail naming the file and line, an allowed one
# must pass.
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file, included name (<...> for a system header), expected: fail or pass
cases='
app/a.cpp                host/backend.h          fail
vx/menu/a.cpp            host/sdl_window.h       fail
gfx/a.cpp                pc/clock.h              fail
pc/a.h                   gfx/gfx.h               fail
main/a.cpp               <SDL.h>                 fail
vx/core/a.cpp            <SDL2/SDL.h>            fail
vx/core/draw.cpp         vx/menu/menulist.h      fail
vx/save/savestack.cpp    vx/core/kit.h           fail
gfx/draw.cpp             host/backend.h          fail
vx/core/kit.cpp          app/memo.h              fail
vx/save/savestack.cpp    vx/menu/menulist.h      fail
pc/clock.cpp             host/backend.h          fail
host/sdl/install.cpp     vx/core/events.h        fail
vx/menu/pulldown.cpp     vx/chooser/listbox.h    fail
app/program.cpp          main/settings.h         fail
host/sdl/install.cpp     host/web/page_link.h    fail
host/web/page_link.cpp   <SDL.h>                 fail
host/sdl/install.cpp     <emscripten.h>          fail
host/headless.cpp        <SDL.h>                 fail
host/a.cpp               <SDL2/SDL.h>            fail
host/a.cpp               <X11/Xlib.h>            fail
host/a.cpp               <png.h>                 fail
host/a.cpp               host/sdl/sdl_window.h   fail
host/a.cpp               host/web/web_backend.h  fail
host/web/a.cpp           host/sdl/sdl_window.h   fail
host/web/a.cpp           <png.h>                 fail
gfx/a.cpp                <zlib.h>                fail
gfx/no_zlib/gzip.cpp     <zlib.h>                fail
pc/a.cpp                 <png.h>                 fail
gfx/a.cpp                a.h                     fail
app/a.cpp                tests/a.h               fail
vx/widgets/a.cpp         gfx/gfx.h               fail
host/sdl/a.cpp           <SDL.h>                 pass
host/sdl/a.cpp           <X11/Xlib.h>            pass
host/sdl/a.cpp           <png.h>                 pass
host/sdl/a.cpp           host/backend.h          pass
host/a.cpp               gfx/driver.h            pass
host/a.cpp               pc/host_link.h          pass
host/web/a.cpp           host/backend.h          pass
host/web/a.cpp           <emscripten.h>          pass
main/a.cpp               host/backend.h          pass
main/a.cpp               app/program.h           pass
app/a.cpp                vx/core/vx.h            pass
app/a.cpp                <sys/stat.h>            pass
vx/menu/a.cpp            vx/core/kit.h           pass
vx/save/a.cpp            vx/core/metrics.h       pass
vx/chooser/a.cpp         vx/menu/menulist.h      pass
gfx/zlib/gzip.cpp        <zlib.h>                pass
gfx/zlib/gzip.cpp        gfx/gzip.h              pass
gfx/no_zlib/gzip.cpp     gfx/gzip.h              pass
'

status=0
while read -r file name want; do
    [[ -n $file ]] || continue
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$file")"
    case $name in
    \<*) include="#include $name" ;;
    *) include="#include \"$name\"" ;;
    esac
    printf '// planted\n%s\n' "$include" >"$tree/$file"
    out=$("$check" "$tree" 2>&1)
    rc=$?
    if [[ $want == fail ]]; then
        if [[ $rc -ne 1 || $out != *"$file:2: includes ${name//[<>]/}:"* ]]; then
            echo "FAIL: $file including $name was not reported (status $rc): $out"
            status=1
        fi
    elif [[ $rc -ne 0 ]]; then
        echo "FAIL: $file including $name was refused (status $rc): $out"
        status=1
    fi
done <<<"$cases"
exit $status
