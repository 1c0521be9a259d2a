#!/usr/bin/env bash
# Runs the Windows build's tests (ctest in BUILD_DIR, JOBS at a time), inside a session of
# scripts/wine.sh, then names each test skipped on this host with its reason, which ctest's
# summary leaves out.
#
#   run-tests.sh BUILD_DIR [JOBS]
set -u
build=$1
jobs=${2:-4}

ctest --test-dir "$build" --output-on-failure -j "$jobs"
status=$?

# ctest's log holds every test's output after a line "N/M Test: NAME".
awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
     /^skipped on Windows/ { sub(/^skipped on Windows /, ""); print "skipped: " name " " $0 }' \
  "$build/Testing/Temporary/LastTest.log" | sort
exit $status
