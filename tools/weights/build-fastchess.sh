#!/usr/bin/env bash
# Builds the fastchess match runner from a source tarball that you download
# yourself (fastchess is MIT-licensed, https://github.com/Disservin/fastchess:
# "Code" > "Download ZIP", or a release's "Source code (tar.gz)"), and
# installs the binary where the pipeline and the farm's workers find it.
#
#   tools/weights/build-fastchess.sh ARCHIVE [DEST]    ARCHIVE: .tar.gz, .tgz or .zip;
#                                                      DEST: folder on PATH ($HOME/.local/bin)
#
# Needs make and a C++17 compiler (g++). Nothing of fastchess goes into this
# repository; without it the pipeline's workers play with tovrik-selfplay.
set -euo pipefail
[ $# -ge 1 ] || { sed -n 2,10p "$0"; exit 2; }
archive=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dest=${2:-$HOME/.local/bin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case $archive in
    *.zip) (cd "$work" && unzip -q "$archive") ;;
    *) tar -xzf "$archive" -C "$work" ;;
esac
# The tarball holds one top folder with the Makefile.
src=$(dirname "$(find "$work" -maxdepth 2 -name Makefile | head -1)")
[ -d "$src" ] || { echo "no Makefile in $archive"; exit 1; }
make -C "$src" -j"$(nproc)"
mkdir -p "$dest"
install -m 755 "$src/fastchess" "$dest/fastchess"
echo "installed $dest/fastchess; put $dest on PATH or set FASTCHESS=$dest/fastchess"
