# Shared by scripts/run and scripts/test: installs what is missing, then configures and builds.
# shellcheck shell=bash

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian 12 packages the build, the program and the tests need.
RUN_PACKAGES=(g++ cmake ninja-build pkgconf qt6-base-dev libgl-dev libxcb1-dev libxkbcommon-dev fonts-dejavu-core
              fonts-dejavu-extra)
# What making the Debian package needs beside the build: dpkg-shlibdeps and file.
PACKAGE_PACKAGES=(dpkg-dev file)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libxcb-damage0-dev xvfb xdotool x11-utils imagemagick python3 locales
               openbox wmctrl weston qt6-wayland desktop-file-utils appstream "${PACKAGE_PACKAGES[@]}" lintian strace
               man-db tigervnc-standalone-server x11-xserver-utils
               kwin-wayland mutter sway grim dbus-daemon libglib2.0-bin
               xfwm4 kwin-x11 kwin-style-breeze metacity icewm fluxbox libx11-6 wmaker bspwm xtrace
               sawfish blackbox lwm ctwm i3-wm
               git)  # the reproducibility test clones the checkout

# Stops with what to do by hand when the packages cannot be installed from here.
missing_packages_message() {
    cat >&2 <<MESSAGE
These Debian packages are missing: $*
Install them as root, for example in a root shell opened with "su -":

    apt-get update && apt-get install --no-install-recommends $*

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

# Points the temporary, cache, configuration and runtime folders of everything started from
# here into one folder of its own, removed when the script ends: the tests' tools leave files
# behind (lintian in TMPDIR, openbox its cache in the home, Qt a runtime folder in /tmp).
use_scratch_folders() {
    SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zelgo-scratch.XXXXXX")
    chmod 755 "$SCRATCH"  # the set-up test reaches its files there as another user
    trap 'rm -rf "$SCRATCH"' EXIT
    export TMPDIR=$SCRATCH XDG_CACHE_HOME=$SCRATCH/cache XDG_CONFIG_HOME=$SCRATCH/config \
        XDG_DATA_HOME=$SCRATCH/data XDG_STATE_HOME=$SCRATCH/state XDG_RUNTIME_DIR=$SCRATCH/runtime
    mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# build_preset PRESET: the configure and build presets of that name in CMakePresets.json.
build_preset() {
    (cd "$ROOT" && cmake --preset "$1" && cmake --build --preset "$1" --parallel)
}
