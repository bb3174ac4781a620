#!/usr/bin/env bash
# The release (make release): every engine this machine can build, each
# named for its system and processor, into dist/ beside Parameters.txt, a
# SHA256SUMS file and MANIFEST.txt (each binary's size, bench and how it
# was built). Every binary is benched where it runs here: the Linux x86
# ones directly, the ARM and s390x ones under qemu-user, the Windows ones
# under wine. The release refuses to finish, and leaves dist/ as it was,
# when any bench differs from the others or from the newest "Bench:" line
# of the commit messages (TOVRIK_EXPECT_BENCH=N: from N).
#
# Built in build-release/NAME:
#   linux-x86-64            g++, any x86-64 processor with the population count
#   linux-x86-64-pgo        the same, profile-guided (clang with ThinLTO, as
#                           make profile-build)
#   linux-x86-64-MARCH      profile-guided for this machine's processor
#                           (-march=native, named for what g++ calls it),
#                           when that is not plain x86-64
#   linux-i686              32-bit x86 with SSE2
#   linux-aarch64, linux-armhf, linux-s390x   clang over Debian's cross sysroots
#   windows-x86-64(.exe), windows-i686(.exe) and their -pgo builds: mingw-w64
#                           (the 32-bit ones where wine32 runs them)
# The Linux binaries are linked statically: one file that runs on any Linux
# of its processor.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
limit=900
start=$SECONDS

source scripts/common.sh
install_missing build-release/apt.log cmake make g++ g++-multilib clang lld llvm libclang-rt-14-dev
source scripts/cross-env.sh
cross_install aarch64 armhf s390x
source scripts/wine-env.sh
wine_install
wine_prefix

stage=build-release/dist
rm -rf "$stage"
mkdir -p "$stage"
manifest=build-release/manifest.rows
: >"$manifest"
failed=0
signature=""

# bench NAME COMMAND...: the bench signature of a binary, run in a fresh
# folder holding Parameters.txt.
bench() {
    local name=$1
    shift
    local dir=build-release/run-$name
    rm -rf "$dir"
    mkdir -p "$dir"
    cp Parameters.txt "$dir/"
    (cd "$dir" && timeout "$limit" "$@" bench </dev/null) | tr -d '\r' | sed -n 's/^Nodes searched: //p'
}

# release NAME FILE HOW BENCH-COMMAND...: takes the built FILE into the
# release as NAME, with its bench.
release() {
    local name=$1 file=$2 how=$3
    shift 3
    cp "$file" "$stage/$name"
    # A Linux binary must need no library; a Windows one shows it by failing
    # under wine, which has no mingw library to lend it.
    if [ "${name#*windows}" = "$name" ] && readelf -d "$stage/$name" 2>/dev/null | grep -q NEEDED; then
        echo "FAIL: $name is not linked statically"
        failed=1
    fi
    local sig
    sig=$(bench "$name" "$@" "$PWD/$stage/$name") || true
    echo "$name: bench $sig"
    if [ -z "$sig" ] || { [ -n "$signature" ] && [ "$sig" != "$signature" ]; }; then
        echo "FAIL: $name gives bench '${sig}', the first binary gave $signature"
        failed=1
    fi
    [ -n "$signature" ] || signature=$sig
    printf '%s\t%s\t%s\t%s\n' "$name" "$(stat -c %s "$stage/$name")" "$sig" "$how" >>"$manifest"
}

# configure DIR ARGS...: a release build folder of the engine alone.
build() {
    local dir=build-release/$1
    shift
    echo "=== build $dir $*"
    # Stripped (-s): the symbols would double a download's size. (Through
    # the Release flags: the toolchain files link statically through the
    # plain ones.)
    cmake --no-warn-unused-cli -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTOVRIK_TESTS=OFF \
        -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s "$@" >/dev/null
    if ! cmake --build "$dir" -j"$jobs" --target tovrik >"$dir/build.log" 2>&1; then
        tail -30 "$dir/build.log"
        return 1
    fi
}

version() { "$1" --version | head -1; }
gxx=$(version g++)
clangxx=$(version clang++)

build linux-x86-64 -DTOVRIK_STATIC=ON
release tovrik-linux-x86-64 build-release/linux-x86-64/tovrik \
    "$gxx; -O3, static; any x86-64 processor with the population count instruction"

CXX=clang++ build linux-x86-64-pgo -DTOVRIK_STATIC=ON -DTOVRIK_PGO=ON
release tovrik-linux-x86-64-pgo build-release/linux-x86-64-pgo/tovrik \
    "$clangxx; profile-guided (trained on the bench), ThinLTO, lld, static; any x86-64 processor with the population count instruction"

march=$(g++ -march=native -Q --help=target 2>/dev/null | awk '$1 == "-march=" { print $2 }' | head -1)
if [ -n "$march" ] && [ "$march" != x86-64 ]; then
    CXX=clang++ build "linux-x86-64-$march" -DTOVRIK_STATIC=ON -DTOVRIK_PGO=ON -DTOVRIK_ARCH=native
    release "tovrik-linux-x86-64-$march" "build-release/linux-x86-64-$march/tovrik" \
        "$clangxx; -march=native on this machine ($march), profile-guided, ThinLTO, lld, static; only for processors with the features of $march"
fi

build linux-i686 -DTOVRIK_STATIC=ON -DTOVRIK_32BIT=ON
release tovrik-linux-i686 build-release/linux-i686/tovrik \
    "$gxx; -m32 -msse2 -mfpmath=sse, static; x86 processors with SSE2 and the population count instruction"

declare -A about=([aarch64]="64-bit ARM: Raspberry Pi 3, 4 and 5 with a 64-bit system, ARM servers and laptops"
    [armhf]="32-bit ARMv7 and later with hardware floating point: Raspberry Pi 2 to 5 with a 32-bit system"
    [s390x]="IBM Z (big-endian)")
for t in aarch64 armhf s390x; do
    build "linux-$t" -DCMAKE_TOOLCHAIN_FILE="cmake/linux-$t.cmake"
    # Run without the sysroot (-L): a static binary needs none.
    cross_emulator "$t"
    release "tovrik-linux-$t" "build-release/linux-$t/tovrik" \
        "$clangxx --target=${triple[$t]} over Debian's sysroot, static; ${about[$t]}; benched under ${emulator[0]}" \
        "${emulator[0]}"
done

windows() {
    local bits=$1 toolchain=$2 exe=$3 what=$4 mingw
    mingw=$(version "$(sed -n 's/^set(TOVRIK_MINGW_PREFIX \(.*\))$/\1/p' "$toolchain")-g++-win32" 2>/dev/null ||
        echo "mingw-w64 g++")
    build "windows-$bits" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    release "tovrik-windows-$bits.exe" "build-release/windows-$bits/$exe" "$mingw; $what, static; benched under wine" wine
    build "windows-$bits-pgo" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOVRIK_PGO=ON \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=timeout;$limit;wine"
    release "tovrik-windows-$bits-pgo.exe" "build-release/windows-$bits-pgo/$exe" \
        "$mingw; $what, profile-guided (trained under wine), LTO, static; benched under wine" wine
}
windows x86-64 cmake/mingw-x86_64.cmake tovrik.exe "64-bit Windows, any x86-64 processor"
skipped=""
if [ "$have32" = yes ]; then
    windows i686 cmake/mingw-i686.cmake tovrik32.exe "32-bit Windows, -msse2 -mfpmath=sse: x86 processors with SSE2"
else
    skipped="tovrik-windows-i686.exe and tovrik-windows-i686-pgo.exe: not made, wine32 cannot run them on this machine"
    echo "$skipped"
fi

# The newest "Bench:" line of the commit messages, or TOVRIK_EXPECT_BENCH.
expected=${TOVRIK_EXPECT_BENCH:-$(git log --format=%B -n 1 -E --grep='^Bench: [0-9]+' 2>/dev/null |
    sed -n 's/^Bench: \([0-9][0-9]*\).*/\1/p' | tail -1)}
if [ -n "$expected" ] && [ "$signature" != "$expected" ]; then
    echo "FAIL: the binaries give bench $signature, the commit messages say $expected"
    failed=1
fi
if [ "$failed" -ne 0 ]; then
    echo "release refused: a bench differs; dist/ is left as it was"
    exit 1
fi

cp Parameters.txt "$stage/"
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
[ -z "$(git status --porcelain --untracked-files=no 2>/dev/null)" ] || commit="$commit with local changes"
{
    echo "Tovrik release of commit $commit, built $(date -u +%Y-%m-%d) on $(uname -sm)"
    echo "Bench: $signature for every binary (its bench command; the Windows ones under wine, the ARM and s390x ones under qemu-user)"
    echo "Each binary reads Parameters.txt from the working directory, else from its own folder."
    [ -z "$skipped" ] || echo "$skipped"
    echo
    printf '%-36s %9s %9s  %s\n' file bytes bench "how it was built"
    while IFS=$'\t' read -r name size sig how; do
        printf '%-36s %9s %9s  %s\n' "$name" "$size" "$sig" "$how"
    done <"$manifest"
} >"$stage/MANIFEST.txt"
(cd "$stage" && sha256sum -- * >SHA256SUMS)
rm -rf dist
mv "$stage" dist
echo "=== dist/ ($((SECONDS - start)) s)"
ls -l dist
