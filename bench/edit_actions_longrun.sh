#!/bin/sh
# A longer run of the seeded edit action test: SEEDS seeds (default 400)
# from FIRST (default 1) of STEPS random actions each (default 300), at 96
# and at 480 ticks per quarter. Run from the build folder:
#   ../bench/edit_actions_longrun.sh [SEEDS] [FIRST] [STEPS]
set -e
TESSIL_EDIT_SEEDS=${1:-400} TESSIL_EDIT_FIRST_SEED=${2:-1} TESSIL_EDIT_STEPS=${3:-300} \
    QT_QPA_PLATFORM=offscreen exec bin/test_edit_actions_property
