#!/bin/bash
# The status area suites use the fixed System V key and the lock file: run
# them in a sandbox of their own (private IPC namespace, fresh /tmp).
set -euo pipefail
exec "$MORDIVAL_SOURCE_DIR/tests/sandbox.sh" "$MORDIVAL_BINARY_DIR/tests/test_engine" --gtest_filter='ProgressTest.*'
