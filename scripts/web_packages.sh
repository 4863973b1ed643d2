# Sourced by the front-end build and the front-end tests, from inside web/: takes a
# lock per web folder (held on descriptor 9 until the caller exits, so a build and a
# test run of different build trees never install over each other's node_modules)
# and installs the locked packages when node_modules is missing or older than the
# lock file.
lock="${TMPDIR:-/tmp}/quorvane-web-$(printf %s "$PWD" | md5sum | cut -c1-12).lock"
exec 9>"$lock"
flock 9
if [ ! -f node_modules/.quorvane-installed ] || [ package-lock.json -nt node_modules/.quorvane-installed ]; then
  npm ci --no-audit --no-fund --loglevel=error
  touch node_modules/.quorvane-installed
fi
