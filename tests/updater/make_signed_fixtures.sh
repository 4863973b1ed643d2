#!/usr/bin/env bash
# Signed fixtures for the updater tests, made with Debian's minisign:
#   make_signed_fixtures.sh <output folder>
# Two key pairs without password (release and other), one package signed by the
# release key in the pre-hashed and the legacy form, the same package signed by the
# other key, a copy of the good signature whose trusted comment was changed, and a
# small signed portable bundle.
set -euo pipefail
out="$1"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
minisign -G -W -p release.pub -s release.key >/dev/null
minisign -G -W -p other.pub -s other.key >/dev/null
# A package of a few pieces' worth of bytes, not all text.
head -c 70000 /dev/zero | tr '\0' 'q' > package.bin
printf '\x1f\x8b\x00\xff' >> package.bin
minisign -S -s release.key -m package.bin -x package.bin.minisig -t "quorvane 9.9.9" >/dev/null
minisign -S -l -s release.key -m package.bin -x package.bin.legacy.minisig -t "quorvane 9.9.9" >/dev/null
minisign -S -s other.key -m package.bin -x package.bin.other.minisig -t "quorvane 9.9.9" >/dev/null
sed '3s/.*/trusted comment: quorvane 9.9.10/' package.bin.minisig > package.bin.comment-changed.minisig
# The sanity of the fixtures themselves: minisign accepts what it should.
minisign -V -q -p release.pub -m package.bin -x package.bin.minisig
minisign -V -q -p release.pub -m package.bin -x package.bin.legacy.minisig
! minisign -V -q -p release.pub -m package.bin -x package.bin.comment-changed.minisig 2>/dev/null
# A portable bundle of a newer release, as the packaging step lays it out.
mkdir -p bundle/quorvane
printf '#!/bin/sh\necho new\n' > bundle/quorvane/quorvane
chmod 755 bundle/quorvane/quorvane
echo "portable" > bundle/quorvane/PORTABLE.txt
tar -C bundle --owner=0 --group=0 --numeric-owner -czf bundle.tar.gz quorvane
rm -rf bundle
minisign -S -s release.key -m bundle.tar.gz -x bundle.tar.gz.minisig >/dev/null
rm -f release.key other.key
touch stamp
