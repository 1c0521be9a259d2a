#!/usr/bin/env bash
# Installs the Debian packages mora needs to build and test, and only those that are missing.
# Runs without a terminal (CI has no standard input) and uses sudo only when not root, never
# asking for a password when there is no terminal to type it at.
set -euo pipefail

# dpkg-dev, groff-base and bsdextrautils (col) are for the Debian package and its check.
packages=(cmake g++ make pkg-config libre2-dev libutf8proc-dev libreadline-dev
          libgtest-dev libfmt-dev dpkg-dev groff-base bsdextrautils)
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
# Without a terminal (CI) sudo must fail rather than wait for a password nobody can type.
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if [ -t 0 ]; then sudo=(sudo); else sudo=(sudo -n); fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
