#!/usr/bin/env bash
# Installs the Debian packages the build needs; skips what is already present.
# With --fuzz, also what the fuzz build needs (clang 14 with libFuzzer and the sanitizers);
# with --cluster, what the leaderboard's cluster test runs (the proxy, Sentinel, namespaces, nftables);
# with --format, the formatter `make format` runs.
set -euo pipefail
packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libbox2d-dev libsqlite3-dev libopenal-dev libopenal1
  libcurl4-openssl-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev fonts-dejavu-core
  libcpp-httplib-dev libhiredis-dev redis-server libmicrohttpd-dev libboost-dev
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi
if [ "${1:-}" = "--format" ]; then
  packages+=(clang-format-14)
fi
if [ "${1:-}" = "--cluster" ]; then
  packages+=(haproxy redis-sentinel redis-tools nftables iproute2)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
