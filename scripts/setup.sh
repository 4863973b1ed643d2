#!/usr/bin/env bash
# Installs what the build and the tests need, and nothing that is already there:
# the Debian packages listed in debian-packages.txt and the pinned PDFium library
# in pdfium/. Quick when everything is present.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"

missing=()
while read -r pkg; do
  case "$pkg" in ''|'#'*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$pkg")
  fi
done < "$here/debian-packages.txt"
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# PDFium: fetched with npm at the pinned version, checked against the recorded sha512.
lib="$root/pdfium/libpdfium.so"
stamp="$root/pdfium/.version"
# shellcheck disable=SC1091
. <(grep -E '^(package|version|integrity)=' "$here/pdfium.lock")
if [ ! -f "$lib" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$version" ]; then
  echo "setup: fetching $package@$version"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent "$package@$version" >/dev/null)
  tarball="$(ls "$tmp"/*.tgz)"
  actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
  if [ "$actual" != "$integrity" ]; then
    echo "setup: integrity mismatch for $package@$version" >&2
    echo "  expected $integrity" >&2
    echo "  got      $actual" >&2
    exit 1
  fi
  tar -xzf "$tarball" -C "$tmp" package/libpdfium.so
  mkdir -p "$root/pdfium"
  install -m 0755 "$tmp/package/libpdfium.so" "$lib"
  echo "$version" > "$stamp"
fi
