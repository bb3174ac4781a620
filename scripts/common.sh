# What the test and release scripts share, sourced by each: the Debian
# packages a stage needs, installed where missing, and a program run in a
# fresh folder as a GUI runs an engine in its own.

# not_installed PKG...: the packages dpkg does not hold, one a line.
not_installed() {
    local pkg
    for pkg in "$@"; do
        dpkg -s "$pkg" >/dev/null 2>&1 || printf '%s\n' "$pkg"
    done
}

# apt_install LOG PKG...: installs the packages (through sudo when not
# root). Quiet unless it fails, then the log's end; another apt-get may hold
# the lock for a while, so the lock is waited for.
apt_install() {
    local log=$1
    shift
    [ $# -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "=== installing: $*"
    mkdir -p "$(dirname "$log")"
    if ! { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 -qq update &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 -qq install -y \
            --no-install-recommends "$@"; } >>"$log" 2>&1; then
        tail -20 "$log"
        return 1
    fi
}

# install_missing LOG PKG...: apt_install of those not installed.
install_missing() {
    local log=$1
    shift
    local missing=()
    mapfile -t missing < <(not_installed "$@")
    apt_install "$log" "${missing[@]}"
}

# run_in DIR PROGRAM [ARGS...]: runs the program in a fresh folder DIR
# holding Parameters.txt (the dump file is written there too), without
# input, within the caller's $limit seconds.
run_in() {
    local dir=$1
    shift
    rm -rf "$dir"
    mkdir -p "$dir"
    cp Parameters.txt "$dir/"
    (cd "$dir" && timeout "$limit" "$@" </dev/null)
}
