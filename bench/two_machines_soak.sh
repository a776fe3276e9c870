#!/usr/bin/env bash
# The two-machine Syncthing test with a longer soak in which both machines type into the
# same note at the same moments, failing with the words that reached no file:
#   tests/e2e/run.sh bench/two_machines_soak.sh build/bin/varnel   (SOAK_SECONDS, 300 unless set)
export SOAK_SECONDS=${SOAK_SECONDS:-300} SOAK_SAME_NOTE=${SOAK_SAME_NOTE:-1}
exec bash "$(dirname "$0")/../tests/e2e/test_two_machines_sync.sh"
