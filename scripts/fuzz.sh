#!/usr/bin/env bash
# make fuzz: builds the libFuzzer harnesses of fuzz/ with clang (ASan + UBSan) in build/fuzz and
# runs them side by side, each for FUZZ_SECONDS (default 60), at most FUZZ_JOBS (default 8) at a
# time. Every harness starts from its seed corpus and past findings; new corpus entries go to
# build/fuzz/corpus/<name>, findings (crashes, leaks, timeouts) to build/fuzz/findings/<name>.
# Usage: scripts/fuzz.sh [SECONDS] [HARNESS...]
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-${FUZZ_SECONDS:-60}}
shift || true
JOBS=${FUZZ_JOBS:-8}
BUILD=build/fuzz

need=()
command -v clang++ >/dev/null || need+=(clang)
[ -n "$(find /usr/lib/llvm-*/lib/clang -name 'libclang_rt.fuzzer*.a' 2>/dev/null | head -1)" ] || need+=(libclang-rt-dev)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "fuzz: installing ${need[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

if [ ! -f $BUILD/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B $BUILD -DCMAKE_BUILD_TYPE=RelWithDebInfo -DESCAPE_SANITIZE=ON -DESCAPE_FUZZ=ON \
    -DESCAPE_TESTS=OFF >/dev/null
fi
mapfile -t ALL < <(sed -n 's/^  "\([a-z_]*\):.*/\1/p' fuzz/fuzz.cmake)
HARNESSES=("$@")
[ ${#HARNESSES[@]} -eq 0 ] && HARNESSES=("${ALL[@]}")
targets=()
for h in "${HARNESSES[@]}"; do targets+=("fuzz_$h"); done
cmake --build $BUILD -j "${BUILD_JOBS:-4}" --target "${targets[@]}"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run() {
  local h=$1
  mkdir -p $BUILD/corpus/$h $BUILD/findings/$h
  local seeds=(fuzz/corpus/$h)
  [ -d fuzz/regressions/$h ] && seeds+=(fuzz/regressions/$h)
  # -max_len covers the largest seeds (whole scenes); -rss_limit_mb and -timeout turn a runaway
  # allocation or a hang into a finding.
  $BUILD/fuzz_$h $BUILD/corpus/$h "${seeds[@]}" -max_total_time="$SECONDS_EACH" -max_len=200000 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=$BUILD/findings/$h/ >$BUILD/$h.log 2>&1 || true
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' $BUILD/$h.log | tail -1)
  local found
  found=$(find $BUILD/findings/$h -type f | wc -l)
  printf '%-14s %12s execs  %s findings\n' "$h" "${execs:-?}" "$found"
}
export -f run
export BUILD SECONDS_EACH
printf '%s\n' "${HARNESSES[@]}" | xargs -P "$JOBS" -I{} bash -c 'run {}'
