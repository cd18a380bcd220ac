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
               sawfish blackbox lwm ctwm i3-wm pekwm
               git)  # the reproducibility test clones the checkout

# Stops with what to do by hand when the packages cannot be installed from here: there is no
# root and no sudo.
missing_packages_message() {
    cat >&2 <<MESSAGE
These Debian packages are missing: $*
Install them as root, for example in a root shell opened with "su -":

    apt-get update && apt-get install --no-install-recommends $*

then run $0 again.
MESSAGE
    exit 1
}

# The locks apt and dpkg hold while they change the package database or its lists.
PACKAGE_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
PACKAGE_LOCK_SECONDS=900  # another install on the machine may take that long

# "1234 (apt-get)", the process that holds one of PACKAGE_LOCKS, if one does: /proc/locks names
# it to any user, by the lock file's inode.
package_lock_holder() {
    local lock inode pid
    for lock in "${PACKAGE_LOCKS[@]}"; do
        inode=$(stat -L -c %i "$lock" 2>/dev/null) || continue
        # "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiting request has "->" second.
        pid=$(awk -v inode="$inode" '$2 != "->" && $5 > 0 { n = split($6, at, ":"); if (at[n] == inode) { print $5; exit } }' /proc/locks)
        if [ -n "$pid" ]; then
            echo "$pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo ended))"
            return 0
        fi
    done
    return 1
}

# Waits, saying so, while another process holds the package database; stops when it still
# does after PACKAGE_LOCK_SECONDS.
wait_for_package_database() {
    local holder start=$SECONDS
    holder=$(package_lock_holder) || return 0
    echo "The package database is locked by process $holder; waiting up to $PACKAGE_LOCK_SECONDS s for it to finish"
    while holder=$(package_lock_holder); do
        if [ $((SECONDS - start)) -ge "$PACKAGE_LOCK_SECONDS" ]; then
            echo "The package database is still locked by process $holder after $((SECONDS - start)) s:" \
                 "run $0 again once it has finished" >&2
            exit 1
        fi
        sleep 1
    done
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
    local apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$PACKAGE_LOCK_SECONDS")
    local _
    for _ in 1 2 3; do
        wait_for_package_database
        echo "Installing: ${missing[*]}"
        "${apt[@]}" update -q && "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}" && return 0
        # Another install may have taken the lock between the wait and apt's turn.
        package_lock_holder >/dev/null || break
    done
    echo "apt-get could not install: ${missing[*]} (its words are above)" >&2
    exit 1
}

# Points the temporary, cache, configuration and runtime folders of everything started from
# here into one folder of its own, removed when the script ends: the tests' tools leave files
# behind (lintian in TMPDIR, openbox its cache in the home, Qt a runtime folder in /tmp).
use_scratch_folders() {
    SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zelgo-scratch.XXXXXX")
    chmod 755 "$SCRATCH"  # the tests that run a process as another user make its folders here
    # The X servers make the folder of their sockets when there is none, owned by whoever runs
    # them: one made by this run goes with it, once no server has a socket in it.
    X11_UNIX_THERE=$([ -e /tmp/.X11-unix ] && echo yes || true)
    trap 'rm -rf "$SCRATCH"; [ -n "$X11_UNIX_THERE" ] || rmdir /tmp/.X11-unix 2>/dev/null || true' EXIT
    export TMPDIR=$SCRATCH XDG_CACHE_HOME=$SCRATCH/cache XDG_CONFIG_HOME=$SCRATCH/config \
        XDG_DATA_HOME=$SCRATCH/data XDG_STATE_HOME=$SCRATCH/state XDG_RUNTIME_DIR=$SCRATCH/runtime
    mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# build_preset PRESET: the configure and build presets of that name in CMakePresets.json.
build_preset() {
    (cd "$ROOT" && cmake --preset "$1" && cmake --build --preset "$1" --parallel)
}
