#!/bin/bash
# The status reporter reads the shared status area under its fixed System V key
# and the lock file in /tmp: its suite runs in a sandbox of its own.
set -euo pipefail
exec bash "$MORDIVAL_SOURCE_DIR/tests/sandbox.sh" "$MORDIVAL_BINARY_DIR/tests/test_driver" --gtest_filter='StatusReporter*'
