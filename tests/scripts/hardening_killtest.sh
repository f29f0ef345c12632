#!/usr/bin/env bash
# A short kill test: 15 random SIGKILLs while the bot plays, restarting on the same data folder
# (the full run: scripts/killtest.sh with its defaults, results in docs/reliability.md).
# $1: build directory, $2: source directory.
set -u
KILL_ROUNDS=${KILL_ROUNDS:-15} KILL_MAX_MS=${KILL_MAX_MS:-900} bash "$2/scripts/killtest.sh" "$1"
