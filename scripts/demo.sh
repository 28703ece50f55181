#!/usr/bin/env bash
# A short demo of the kestrin tool: merges the bundled example documents and prints the result.
set -euo pipefail
build_dir=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
examples="$root/examples/merge"
echo "Merging a colleague's markups into this phone's copy of a drawing:"
echo "  kestrin merge --local local.json --base base.json --server server.json"
echo
"$build_dir/tools/kestrin/kestrin" merge \
  --local "$examples/local.json" --base "$examples/base.json" --server "$examples/server.json"
