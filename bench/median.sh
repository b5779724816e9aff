# shellcheck shell=bash
# Shared by the benchmark scripts: sourced by bash, not run.
# Usage: source bench/median.sh; median <NUMBERS

# The median of the numbers on standard input, one a line: the middle one,
# or the mean of the two middle ones when their count is even.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
