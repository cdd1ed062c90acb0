#!/bin/bash
# The lock suites use the fixed lock file: run them in a sandbox of their own.
set -euo pipefail
exec "$MORDIVAL_SOURCE_DIR/tests/sandbox.sh" "$MORDIVAL_BINARY_DIR/tests/test_engine" --gtest_filter='InstanceLockTest.*'
