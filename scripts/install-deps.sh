#!/usr/bin/env bash
# Installs the Debian packages mora needs to build and test, and only those that are missing.
# Runs without a terminal (CI has no standard input) and uses sudo only when not root.
set -euo pipefail

packages=(cmake g++ make pkg-config libre2-dev libutf8proc-dev libreadline-dev
          libgtest-dev googletest libfmt-dev rapidjson-dev dpkg-dev groff-base)
# Extra packages a target asks for (for example the benchmark tools), given as arguments.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
