#!/bin/sh
# Prints every sanitizer report left in a folder (the log_path of `make test-sanitize`) and
# fails when there is one. The reports of tool and server processes that tests start land
# there too, so none goes unseen even where the test itself only looked at an exit status.
#
#   scripts/sanitizer/print-reports.sh REPORT_DIR
set -u

if [ "$#" -ne 1 ]; then
    echo "usage: $0 REPORT_DIR" >&2
    exit 2
fi

# A process killed while its leak check runs at exit (the fault tests kill processes at
# random moments) leaves only the tracer's complaint that it could not stop the process: that
# is no finding.
only_interrupted_leak_check() {
    ! grep -qv -e '^$' -e 'Unable to get registers from thread' "$1"
}

found=0
for report in "$1"/*; do
    [ -f "$report" ] || continue
    only_interrupted_leak_check "$report" && continue
    found=1
    echo "==== sanitizer report ${report##*/} ===="
    cat "$report"
done
if [ "$found" -ne 0 ]; then
    echo "sanitizer reports above; they are kept in $1" >&2
    exit 1
fi
exit 0
