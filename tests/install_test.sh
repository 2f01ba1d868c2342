#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game from
# elsewhere: it must find its levels through its own location, not the build tree.
# usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -uo pipefail
cmake=$1
build=$(cd "$2" && pwd) && source=$(cd "$3" && pwd) || exit 1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/brickfall-install-XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 || {
  cat "$tmp/install.log"
  echo "FAIL: cmake --install"
  exit 1
}
prefix=$tmp/prefix

# Exactly the game, its data and its desktop entry: no tests, benchmarks or stray files.
expected=$(
  {
    echo bin/brickfall
    echo bin/brickfall-window
    echo share/applications/brickfall.desktop
    echo share/brickfall/levels/README.md
    for f in "$source"/assets/levels/*.json; do echo "share/brickfall/levels/${f##*/}"; done
    [ -f "$build/brickfall-icon.png" ] && echo share/icons/hicolor/256x256/apps/brickfall.png
  } | sort
)
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [ "$installed" != "$expected" ]; then
  fail "installed files differ from the expected set:"
  diff <(echo "$expected") <(echo "$installed")
fi
[ -x "$prefix/bin/brickfall" ] || fail "bin/brickfall is not executable"
[ -x "$prefix/bin/brickfall-window" ] || fail "bin/brickfall-window is not executable"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/brickfall.desktop" || fail "desktop entry does not validate"
fi

# The build tree's copy of the data must match the sources (the build keeps it current).
diff -r "$source/assets" "$build/assets" >/dev/null || fail "$build/assets is not a current copy of assets/ (rebuild)"

mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere" || exit 1

# play BINARY EXPECTED_ASSETS: a short headless run finds every level of the sources in EXPECTED_ASSETS.
levels=$(ls "$source"/assets/levels/level_*.json | wc -l)
play() {
  local bin=$1 want=$2 err=$tmp/stderr.txt code
  "$bin" --headless --frames 5 --data-dir "$tmp/data" >"$tmp/stdout.txt" 2>"$err"
  code=$?
  [ "$code" -eq 0 ] || { fail "$bin exited $code"; cat "$err"; }
  grep -qx "\[info\] levels loaded: $levels" "$err" || { fail "$bin did not load $levels levels"; cat "$err"; }
  grep -qxF "[info] assets: $want" "$err" || { fail "$bin did not read its data from $want"; cat "$err"; }
  grep -q '^\[error\]' "$err" && { fail "$bin logged an error"; cat "$err"; }
  return 0
}
play "$prefix/bin/brickfall" "$prefix/share/brickfall"
play "$build/brickfall" "$build/assets"

# The plain executable loads no window, font, image or HTTP library; a run that draws
# goes on in the window build installed beside it.
if command -v readelf >/dev/null; then
  needed=$(readelf -d "$prefix/bin/brickfall" | grep NEEDED)
  echo "$needed" | grep -qiE 'SDL|curl|fontconfig|freetype' && fail "bin/brickfall links a window or HTTP library: $needed"
fi
"$prefix/bin/brickfall" --write-icon "$tmp/icon.png" >/dev/null 2>"$tmp/stderr.txt" || { fail "--write-icon through the window build failed"; cat "$tmp/stderr.txt"; }
[ -s "$tmp/icon.png" ] || fail "--write-icon through the window build wrote no icon"

# A directory without levels: exit 1 and say which path was wrong.
"$prefix/bin/brickfall" --headless --frames 5 --data-dir "$tmp/data" --assets /nonexistent >/dev/null 2>"$tmp/stderr.txt"
code=$?
[ "$code" -eq 1 ] || fail "--assets /nonexistent exited $code, not 1"
grep -q '^\[error\] .*/nonexistent' "$tmp/stderr.txt" || { fail "no error line naming /nonexistent"; cat "$tmp/stderr.txt"; }

# Without its data next to it, the game refuses to start rather than use another copy.
cp "$prefix/bin/brickfall" "$tmp/elsewhere/brickfall"
./brickfall --headless --frames 5 --data-dir "$tmp/data" >/dev/null 2>"$tmp/stderr.txt"
code=$?
[ "$code" -eq 1 ] || fail "a lone executable exited $code, not 1"
grep -qF "$tmp/elsewhere/assets/levels" "$tmp/stderr.txt" || { fail "the error does not list where it looked"; cat "$tmp/stderr.txt"; }

[ "$failures" -eq 0 ] && echo "install: ok"
exit $((failures > 0))
