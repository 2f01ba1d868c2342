#!/usr/bin/env bash
# Installs what the browser build needs: the emscripten toolchain, tclsh (SQLite's
# amalgamation is generated natively), a deb-src entry so the dependencies can be
# built from Debian's own sources, fonttools to cut the page's fonts down, chromium for the
# browser test and puppeteer-core.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

packages=(emscripten tcl chromium dpkg-dev xz-utils cmake make python3 python3-fonttools fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm for the test's driver, unless a node of another origin already brings its own.
command -v npm >/dev/null || missing+=(npm)

# Source packages need a deb-src entry; mirror the machine's own Debian entries.
need_src=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_src=1
fi
if [ $need_src -eq 1 ]; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/brickfall-src.sources >/dev/null
  else
    grep -h '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/brickfall-src.list >/dev/null
  fi
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_src -eq 1 ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser test's driver, installed outside the source tree (tools/web/driver.mjs
# loads it from there), again whenever the lock file changes.
node_dir="${BRICKFALL_NODE_DIR:-${BRICKFALL_WEB_CACHE:-$HOME/.cache/brickfall-web}/node}"
if ! cmp -s tools/web/package-lock.json "$node_dir/package-lock.json" ||
   [ ! -d "$node_dir/node_modules/puppeteer-core" ] || [ ! -d "$node_dir/node_modules/pngjs" ]; then
  mkdir -p "$node_dir"
  cp tools/web/package.json tools/web/package-lock.json "$node_dir/"
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
