# Shared set-up of scripts/run and scripts/test: installs what a fresh Debian
# 12 machine lacks, then configures and builds into build/. Sourced, not run.

set -euo pipefail

TYPORAMA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TYPORAMA_BUILD="$TYPORAMA_ROOT/build"

typorama_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev libfribidi-dev fontconfig
    dbus-daemon python3
    fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-cantarell fonts-noto-core
)

typorama_install_packages() {
    local missing=()
    local package
    for package in "${typorama_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
            exit 1
        fi
    fi
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures and builds into the folder $1 (build/ by default), with any
# further CMake options.
typorama_build() {
    local folder=${1:-$TYPORAMA_BUILD}
    shift || true
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    cmake -S "$TYPORAMA_ROOT" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$folder" --parallel "$jobs"
}

typorama_install_packages
typorama_build
