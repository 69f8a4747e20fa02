#!/usr/bin/env bash
# The folders' include check: the real tree passes, and a tree whose two
# folders include each other fails, naming the way round.
#   folder_graph_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$1
scratch=$2/folder-graph-test
script=$source_dir/scripts/folder-graph.cmake

cmake -DCHECK=ON -P "$script"

rm -rf "$scratch"
mkdir -p "$scratch/src/low" "$scratch/src/high"
printf '#include "high/b.h"\n' >"$scratch/src/low/a.h"
printf '#include "low/a.h"\n' >"$scratch/src/high/b.h"
if output=$(cmake -DCHECK=ON -DSOURCE_DIR="$scratch" -P "$script" 2>&1); then
  echo "a circle of two folders passed the check" >&2
  exit 1
fi
grep -q "include each other in a circle: high -> low -> high" <<<"$output" || {
  echo "unexpected message: $output" >&2
  exit 1
}
# The printed graph puts the circle last and says so. Read whole first: grep
# -q leaving at the match could end cmake by SIGPIPE before its last line.
graph=$(cmake -DSOURCE_DIR="$scratch" -P "$script" 2>&1)
grep -q "^high -> low  (in a circle)$" <<<"$graph" || {
  echo "unexpected graph: $graph" >&2
  exit 1
}
rm -rf "$scratch"
