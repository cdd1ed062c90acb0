#!/bin/bash
# The status server suites use port 10108, the System V key and the lock file,
# and start daemons: run them in a sandbox of their own, which takes every
# server still running with it.
set -euo pipefail
exec "$MORDIVAL_SOURCE_DIR/tests/sandbox.sh" "$MORDIVAL_BINARY_DIR/tests/test_engine" --gtest_filter='StatusServerTest.*'
