#!/usr/bin/env bash
# The portable bundle: the program folder as one gzip-compressed tar whose only
# top-level entry is the folder "quorvane/".
#   make_bundle.sh <output .tar.gz> <quorvane> <glyphtrace> <libpdfium.so> <CHANGELOG.md> <icons folder> <.desktop file>
# The folder holds both programs (without debugging data), PDFium beside them (the
# programs look in their own folder first), the change history the program reads
# from its folder, the icons, the desktop entry and PORTABLE.txt, which marks the
# folder as one the program's self-update may replace as a whole.
set -euo pipefail
if [ $# -ne 7 ]; then
  echo "usage: make_bundle.sh <output .tar.gz> <quorvane> <glyphtrace> <libpdfium.so> <CHANGELOG.md> <icons folder> <.desktop file>" >&2
  exit 1
fi
output="$(realpath -m "$1")"
program="$2" glyphtrace="$3" pdfium="$4" changelog="$5" icons="$6" desktop="$7"
for f in "$program" "$glyphtrace" "$pdfium" "$changelog" "$desktop" "$icons/32x32.png" "$icons/128x128.png" "$icons/128x128@2x.png"; do
  [ -f "$f" ] || { echo "make_bundle.sh: missing $f" >&2; exit 1; }
done

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
folder="$stage/quorvane"
mkdir -p "$folder/icons"
install -m 0755 "$program" "$folder/quorvane"
install -m 0755 "$glyphtrace" "$folder/glyphtrace"
install -m 0755 "$pdfium" "$folder/libpdfium.so"
strip --strip-debug "$folder/quorvane" "$folder/glyphtrace"
install -m 0644 "$changelog" "$folder/CHANGELOG.md"
install -m 0644 "$desktop" "$folder/quorvane.desktop"
for icon in 32x32.png 128x128.png 128x128@2x.png; do install -m 0644 "$icons/$icon" "$folder/icons/$icon"; done
cat > "$folder/PORTABLE.txt" <<'TEXT'
This folder is a portable installation of quorvane. Start the program file
"quorvane" in it. When the program updates itself, it replaces this whole folder
with the new release's: keep no files of your own here.
TEXT

mkdir -p "$(dirname "$output")"
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner --mode='u+rw,go-w' -czf "$output.part" quorvane
mv "$output.part" "$output"
echo "bundle: $output"
