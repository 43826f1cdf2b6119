#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, make included,
# so a bare Debian 12 gets from nothing to a build. Idempotent and quiet
# when everything is already there. As a normal user it asks sudo for the
# install only.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config python3
  libbullet-dev libenet-dev nlohmann-json3-dev libsqlite3-dev libsodium-dev
  libsdl2-dev libimgui-dev libstb-dev fonts-wqy-microhei libopenal-dev
  libcli11-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl1 libgl-dev clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  }
  as_root=(sudo)
fi

# sudo resets the environment, so the variables apt needs go on its command
# line; the pipe through awk shows each package as it comes instead of
# minutes of silence (errors and warnings pass through).
apt() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive APT_LISTCHANGES_FRONTEND=none \
    apt-get -o Dpkg::Use-Pty=0 "$@"
}
progress() {
  # "Get:3 URL bookworm/main amd64 make amd64 4.3-4.1 [396 kB]" is a
  # package; shorter Get lines are package lists ("... amd64 Packages [8787 kB]").
  awk '/^Get:/ && NF >= 9 { print "  download " $5; fflush(); next }
       /^Get:/ && NF >= 5 { print "  list     " $3 " " $(NF - 2); fflush(); next }
       /^Unpacking / { print "  unpack   " $2; fflush(); next }
       /^Setting up / { print "  set up   " $3; fflush(); next }
       /^(E|W|Err):/ { print; fflush() }'
}

echo "install-deps: ${#missing[@]} packages missing: ${missing[*]}"
echo "install-deps: reading the package lists"
apt update 2>&1 | progress
echo "install-deps: installing (with what they need)"
apt install -y --no-install-recommends "${missing[@]}" 2>&1 | progress
echo "install-deps: done"
