#!/bin/bash
# The feedback files live at fixed paths under /var/zorvandel: their suites
# run in a sandbox of their own, whose root file system is a throwaway copy.
set -euo pipefail
exec bash "$MORDIVAL_SOURCE_DIR/tests/sandbox.sh" "$MORDIVAL_BINARY_DIR/tests/test_driver" --gtest_filter='Feedback*'
