#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Idempotent:
# a package that is already installed is not touched, and nothing else is downloaded.
set -euo pipefail

# openssl: the certificates of the test run's TLS server (tools/testdb.sh). xdg-utils: the
# viewer script of reports, logs and help pages (bin/html), with x11-utils for its message when
# no viewer can start; xvfb, openbox, xdotool and x11-utils: the tests that
# look at the programs on a real screen.
packages=(build-essential cmake ninja-build pkg-config libmariadb-dev mariadb-server
          mariadb-client zlib1g-dev libpugixml-dev libcurl4-openssl-dev libcrypt-dev
          qt6-base-dev libgtest-dev libgmock-dev python3-pyftpdlib fonts-dejavu-core xvfb
          clang libclang-rt-14-dev xdg-utils openssl
          xauth openbox xdotool x11-utils)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# The package lists of a fresh machine may be empty or stale.
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
