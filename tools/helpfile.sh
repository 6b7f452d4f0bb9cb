#!/usr/bin/env bash
# Compiles the help file: helpfile.sh <help sources> <work folder> <output .chm>.
# The pages stay UTF-8 (they say so); the contents and the keyword index are read by the
# viewer in the file's code page (Bulgarian, 1251), so they are converted on the way.
set -euo pipefail
src=$1 work=$2 out=$3
rm -rf "$work"
mkdir -p "$work"
cp -r "$src"/. "$work"
for f in toc.hhc index.hhk; do
    iconv -f UTF-8 -t CP1251 "$src/$f" > "$work/$f"
done
(cd "$work" && chmcmd --verbosity 0 Tamrel.hhp > chmcmd.log 2>&1) || { cat "$work/chmcmd.log" >&2; exit 1; }
[ -s "$work/Tamrel.chm" ] || { echo "helpfile.sh: chmcmd wrote no Tamrel.chm" >&2; cat "$work/chmcmd.log" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
cp "$work/Tamrel.chm" "$out.tmp"
mv "$out.tmp" "$out"
