# Shared by scripts/run and scripts/test: installs what is missing, then configures and builds.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian 12 packages the build, the program and the tests need.
RUN_PACKAGES=(g++ cmake ninja-build pkgconf qt6-base-dev libgl-dev libxcb1-dev libxkbcommon-dev fonts-dejavu-core
              fonts-dejavu-extra)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libxcb-damage0-dev xvfb xdotool x11-utils imagemagick python3 locales
               openbox wmctrl weston qt6-wayland desktop-file-utils appstream dpkg-dev file lintian strace man-db
               tigervnc-standalone-server x11-xserver-utils xfwm4 kwin-x11 kwin-style-breeze mutter metacity icewm
               fluxbox dbus-daemon libx11-6)

# Stops with what to do by hand when the packages cannot be installed from here.
missing_packages_message() {
    cat >&2 <<MESSAGE
These Debian packages are missing: $*
Install them as root, for example in a root shell opened with "su -":

    apt-get install $*

then run $0 again.
MESSAGE
    exit 1
}

ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || missing_packages_message "${missing[@]}"
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -q &&
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" ||
        missing_packages_message "${missing[@]}"
}

# build_preset PRESET: the configure and build presets of that name in CMakePresets.json.
build_preset() {
    (cd "$ROOT" && cmake --preset "$1" && cmake --build --preset "$1" --parallel)
}
