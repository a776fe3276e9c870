# Shared by the benchmarks of the program at rest (sourced): how much CPU a process uses and
# how often it wakes up while nothing happens.
# CPU time in nanoseconds and voluntary wake-ups of a process, all its threads together.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {printf "%d\n", s}'; }
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}'; }
# measure_idle PID NAME: the CPU time and wake-ups of PID over $duration seconds.
measure_idle() {
  local cpu0 wake0 cpu1 wake1
  cpu0=$(cpu_ns "$1")
  wake0=$(wakeups "$1")
  sleep "$duration"
  cpu1=$(cpu_ns "$1")
  wake1=$(wakeups "$1")
  awk -v name="$2" -v cpu=$((cpu1 - cpu0)) -v wake=$((wake1 - wake0)) -v d="$duration" 'BEGIN {
    printf "%-48s %9.2f ms %8.4f %% of a core %8.2f wake-ups/s\n", name, cpu / 1e6, cpu / 1e7 / d, wake / d }'
}
