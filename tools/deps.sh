#!/usr/bin/env bash
# Shared by ./play and ./test: install the Debian packages the build needs, once.
ORBIT_PACKAGES=(cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev librsvg2-common
  libepoxy-dev libglm-dev libpugixml-dev nlohmann-json3-dev libssl-dev openssl
  libsqlite3-dev libcli11-dev libimgui-dev libfreetype-dev libfontconfig-dev fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0 python3 desktop-file-utils)

orbit_ensure_packages() {
  local missing=() extra=("$@")
  for p in "${ORBIT_PACKAGES[@]}" "${extra[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >&2 || true
    apt-get install -y -qq "${missing[@]}" >&2 || { echo "apt-get install failed" >&2; return 1; }
  else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
