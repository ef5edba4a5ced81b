# What the tests build from an upstream archive (freeglut, bash), built
# once on a machine and kept, outside any build tree, so that a later run,
# or another clone, takes it rather than build it again. Sourced by the
# scripts that build them (checks/other_platforms/build-freeglut,
# checks/scripts/build-bash).
#
#     build_once NAME DESTINATION KEY FUNCTION
#
# KEY is everything the result depends on besides the archive's name: the
# archive's hash, the compilers' versions, the building script itself and
# its options (key_of makes one). FUNCTION builds into the empty folder it
# is given. The result is kept as
# ${XDG_CACHE_HOME:-~/.cache}/viewing-transforms/third-party-builds/NAME-HASH/
# (remove that folder to build anew), and copied to DESTINATION. Where
# nothing can be kept there (no home, or one that cannot be written), it is
# built straight into DESTINATION.

# The key of a build: a hash of its parts, each a file (its content counts)
# or a word.
key_of()
{
  local part
  for part in "$@"; do
    if [[ -f $part ]]; then
      sha256sum <"$part"
    else
      printf '%s\n' "$part"
    fi
  done | sha256sum | cut -c1-16
}

# A compiler's or tool's name for itself, for a key: its first line of
# --version.
version_of()
{
  "$1" --version 2>/dev/null | head -n 1
}

build_once()
{
  local name=$1 destination=$2 key=$3 build=$4
  local kept="" entry="" work=""
  if [[ -n ${XDG_CACHE_HOME:-} || -n ${HOME:-} ]]; then
    kept="${XDG_CACHE_HOME:-$HOME/.cache}/viewing-transforms/third-party-builds"
  fi
  if [[ -n $kept ]] && mkdir -p "$kept" 2>/dev/null && [[ -w $kept ]]; then
    entry="$kept/$name-$key"
  fi
  rm -rf "$destination"
  if [[ -z $entry ]]; then
    echo "build-once: nothing can be kept (no writable home): building $name here"
    mkdir -p "$destination"
    "$build" "$destination"
    return
  fi
  if [[ ! -f $entry/.complete ]]; then
    # Built beside the entry, then put in its place at once: another run
    # building the same meanwhile finds either nothing or the whole.
    work=$(mktemp -d "$kept/.building-$name-XXXXXX")
    mkdir "$work/result"
    "$build" "$work/result" || { rm -rf "$work"; return 1; }
    touch "$work/result/.complete"
    if ! mv -T "$work/result" "$entry" 2>/dev/null; then
      [[ -f $entry/.complete ]] || { rm -rf "$work"; echo "build-once: cannot keep $entry" >&2; return 1; }
    fi
    rm -rf "$work"
    echo "build-once: built $name, and kept it in $entry"
  else
    echo "build-once: $name was built before: taken from $entry"
  fi
  mkdir -p "$(dirname "$destination")"
  cp -R "$entry" "$destination"
  rm -f "$destination/.complete"
}
