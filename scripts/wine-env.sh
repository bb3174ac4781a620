# What the Windows builds' scripts share (scripts/windows.sh, scripts/release.sh),
# sourced with the repository root as the working directory:
#   wine_install   installs Debian's mingw-w64 compilers and wine where they
#                  are missing, and wine32 for the 32-bit programs where the
#                  machine allows the i386 architecture;
#   wine_prefix    sets up the private wine prefix in build-win64/wineprefix
#                  and the environment the programs run in; sets have32 to
#                  yes when 32-bit programs can run.
# Each program under wine gets the time limit $limit (seconds).
limit=${limit:-900}

wine_install() {
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    mkdir -p build-win64
    apt_log=build-win64/apt.log
    # Quiet unless it fails; another apt-get may hold the lock for a while.
    apt_get() {
        if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 -qq "$@" >>"$apt_log" 2>&1; then
            tail -20 "$apt_log"
            return 1
        fi
    }

    missing=()
    for pkg in cmake make g++ g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64; do
        dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        apt_get update
        apt_get install -y --no-install-recommends "${missing[@]}"
    fi
    if ! dpkg -s wine32:i386 >/dev/null 2>&1; then
        echo "Installing wine32 for the 32-bit programs"
        added_i386=no
        if ! dpkg --print-foreign-architectures | grep -qx i386; then
            $sudo dpkg --add-architecture i386 && added_i386=yes
        fi
        if ! { dpkg --print-foreign-architectures | grep -qx i386 &&
            apt_get update && apt_get install -y --no-install-recommends wine32:i386; }; then
            echo "wine32 could not be installed"
            # Leave the package lists as they were, so that later updates work.
            if [ "$added_i386" = yes ]; then
                $sudo dpkg --remove-architecture i386 && apt_get update || true
            fi
        fi
    fi
}

wine_prefix() {
    # A private wine prefix, made afresh when wine32 came or went since the last
    # run (a prefix made without it cannot run 32-bit programs).
    export WINEPREFIX="$PWD/build-win64/wineprefix"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or browser installers
    export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
    unset DISPLAY
    have32=no
    dpkg -s wine32:i386 >/dev/null 2>&1 && have32=yes
    if [ "$(cat "$WINEPREFIX/.tovrik-wine32" 2>/dev/null)" != "$have32" ]; then
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
    fi
    echo "=== wine prefix $WINEPREFIX (the first start takes a while)"
    timeout "$limit" wine wineboot --init </dev/null >"build-win64/wineboot.log" 2>&1
    echo "$have32" >"$WINEPREFIX/.tovrik-wine32"
    # The server stays up for a minute between programs: one that ends with its
    # last program can race the next program's start ("recvmsg: Connection
    # reset by peer", and that program never runs).
    wineserver -p60 || true
}
