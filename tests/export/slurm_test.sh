#!/bin/bash
# The Slurm path of posters and videos for real: a single-node Slurm on this
# machine in a scratch folder (munged with a fresh key, slurmctld and slurmd
# from a generated slurm.conf with this machine's cores), the array job of
# bands and the merge that depends on it submitted through
# docs/slurm/submit-poster.sh, then a video's array job of frame ranges and
# its merge through docs/slurm/submit-video.sh, each waited for with a
# deadline and compared byte for byte with a single run. Only the daemons started here are stopped. Where Slurm cannot start,
# the test is skipped (status 77) with a message that says why.
#   slurm_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(realpath "$1") source=$(realpath "$2")
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; show_logs; exit 1; }

for tool in munged slurmctld slurmd sbatch squeue scontrol sinfo; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (make deps installs slurm-wlm and munge)"
done
[ "$(id -u)" = 0 ] || skip "slurmd must run as root to start jobs as their user, and this is uid $(id -u)"

started=$(date +%s%N)
elapsed() { local ms=$((($(date +%s%N) - started) / 1000000)); printf "%d.%d s" $((ms / 1000)) $((ms % 1000 / 100)); }
scratch=$(mktemp -d /tmp/vessantor-slurm-XXXXXX)
chmod 755 "$scratch"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
show_logs() {
    for log in "$scratch"/*.log "$scratch"/work/*.bands/*.log "$scratch"/work/*.segments/*.log; do
        [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
    done
}
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1 end
    shift
    end=$(($(date +%s) + seconds))
    until "$@"; do
        [ "$(date +%s)" -lt "$end" ] || return 1
        sleep 0.2
    done
}
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# --- munge, with a key of its own and its socket in the scratch folder
mkdir -p "$scratch/munge" "$scratch/munge-run" && chmod 700 "$scratch/munge" && chmod 755 "$scratch/munge-run"
dd if=/dev/urandom of="$scratch/munge/munge.key" bs=1024 count=1 status=none && chmod 400 "$scratch/munge/munge.key"
socket="$scratch/munge-run/munge.socket"
munged --foreground --force --key-file="$scratch/munge/munge.key" --socket="$socket" \
    --pid-file="$scratch/munge/munged.pid" --seed-file="$scratch/munge/munged.seed" \
    --log-file="$scratch/munged.log" >>"$scratch/munged.log" 2>&1 &
pids+=($!)
wait_for 20 test -S "$socket" || skip "munged did not start: $(tail -n 3 "$scratch/munged.log" 2>/dev/null)"

# --- slurm.conf for one node: this machine with its cores
host=$(hostname -s)
cores=$(nproc)
mkdir -p "$scratch/state" "$scratch/spool" "$scratch/work"
conf="$scratch/slurm.conf"
cat >"$conf" <<CONF
ClusterName=vessantor-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
PlugStackConfig=$scratch/plugstack.conf
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cores State=UNKNOWN
PartitionName=posters Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
: >"$scratch/plugstack.conf"
export SLURM_CONF="$conf"

slurmctld -D -i -f "$conf" >>"$scratch/slurmctld.log" 2>&1 &
pids+=($!)
slurmd -D -f "$conf" >>"$scratch/slurmd.log" 2>&1 &
pids+=($!)
node_idle() { [ "$(sinfo -h -n "$host" -o %t 2>/dev/null)" = idle ]; }
wait_for 60 node_idle || skip "the single-node Slurm did not come up: $(tail -n 3 "$scratch/slurmctld.log" "$scratch/slurmd.log" 2>/dev/null | tr '\n' ' ')"
echo "Slurm up on $host with $cores cores after $(elapsed)"

# --- the poster: 7 bands of a height 7 does not divide, supersampled
cd "$scratch/work"
cp "$source/examples/SPHERE.VSR" .
ids=$(VESSANTOR="$build/vessantor" "$source/docs/slurm/submit-poster.sh" "$scratch/work/SPHERE.VSR" 333x250 7 \
    "$scratch/work/poster.png" 2 -- --cpus-per-task=2) || fail "submit-poster.sh failed"
read -r array merge <<<"$ids"
echo "submitted the array job $array and the merge $merge"
job_state() { scontrol show job -o "$1" 2>/dev/null | grep -o 'JobState=[A-Z_]*' | head -n 1 | cut -d= -f2; }
merge_done() { case $(job_state "$merge") in COMPLETED|FAILED|CANCELLED|TIMEOUT|NODE_FAIL|OUT_OF_MEMORY) return 0 ;; esac; return 1; }
wait_for 300 merge_done || fail "the merge job $merge did not end within 300 s (state $(job_state "$merge"))"
[ "$(job_state "$merge")" = COMPLETED ] || fail "the merge job ended $(job_state "$merge")"
bands=$(ls poster.png.bands/band-*-of-7.png 2>/dev/null | wc -l)
[ "$bands" = 7 ] || fail "$bands band files instead of 7"

"$build/vessantor" poster SPHERE.VSR --size 333x250 --supersample 2 --output single.png || fail "the single run failed"
cmp poster.png single.png || fail "the merged poster differs from the single run"
echo "the 7 bands on Slurm merged into the bytes of a single run"

# --- a video: 13 frames in 4 ranges (the last one short), encoded after
# them into FFV1, against a single run
cp "$source/examples/SPIRAL.VSR" .
ids=$(VESSANTOR="$build/vessantor" "$source/docs/slurm/submit-video.sh" "$scratch/work/SPIRAL.VSR" \
    "--morph-to $scratch/work/SPIRAL.VSR" 13 96x64 4 "$scratch/work/video.mkv" "--codec ffv1 --fps 25" \
    -- --cpus-per-task=2) || fail "submit-video.sh failed"
read -r array merge <<<"$ids"
echo "submitted the video's array job $array and its merge $merge"
wait_for 300 merge_done || fail "the video merge job $merge did not end within 300 s (state $(job_state "$merge"))"
[ "$(job_state "$merge")" = COMPLETED ] || fail "the video merge job ended $(job_state "$merge")"
segments=$(ls video.mkv.segments/frames-*.mkv 2>/dev/null | wc -l)
[ "$segments" = 4 ] || fail "$segments segments instead of 4"
"$build/vessantor" video SPIRAL.VSR --morph-to SPIRAL.VSR --pictures 13 --size 96x64 --codec ffv1 --fps 25 \
    --output single.mkv || fail "the single video run failed"
cmp video.mkv single.mkv || fail "the merged video differs from the single run"
echo "PASS: 7 bands and 4 video segments on Slurm merged into the bytes of single runs, $(elapsed) in all"
