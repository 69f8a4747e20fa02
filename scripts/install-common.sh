# What the install and the uninstall share: where a destination is, and where
# the list of what was installed into it is kept.

fail() { printf 'kelvora: %s\n' "$*" >&2; exit 1; }

# A DESTDIR given from the current folder, from the root; empty stays empty.
from_root() {
  if [[ -z "$1" || "$1" == /* ]]; then printf '%s\n' "$1"; else printf '%s/%s\n' "$PWD" "$1"; fi
}

# DESTDIR and PREFIX as one folder from the root, without a trailing slash.
destination() {
  realpath -m -- "$2$1"
}

# One list per destination, in the build folder, named by the destination.
manifest_for() {
  local build=$1 root=$2
  printf '%s/install-manifests/%s.txt\n' "$build" "$(printf '%s' "$root" | sha256sum | cut -c1-16)"
}

# The arguments that name this destination again on make's command line.
make_arguments() {
  local prefix=$1 destdir=$2 args=""
  [[ "$prefix" == /usr/local ]] || args+=" PREFIX=$prefix"
  [[ -z "$destdir" ]] || args+=" DESTDIR=$destdir"
  printf '%s' "$args"
}
