#!/usr/bin/env bash
# Sets up a Debian machine for KVL, builds it, and runs the program, the tests or the benchmarks.
#   bash scripts/dev.sh run     install what is missing, build, start KVL on the sample log
#   bash scripts/dev.sh sim     the same, with KVL talking to the simulated dive computer
#   bash scripts/dev.sh test    install what is missing, build, run every benchmark briefly
#                               (KVL_BENCH_SHORT=1) beside every test
#   bash scripts/dev.sh bench   install what is missing, build, run the benchmarks
#   bash scripts/dev.sh package install what is missing, build the Debian package and check
#                               it with lintian
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(g++ cmake ninja-build ccache mold pkg-config
          qt6-base-dev qt6-serialport-dev qt6-qpa-plugins fonts-dejavu-core poppler-utils
          libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
          desktop-file-utils appstream shared-mime-info)
# What building and checking the Debian package needs beside.
PACKAGE_TOOLS=(dpkg-dev fakeroot file lintian)
BUILD_DIR=${KVL_BUILD_DIR:-build}

die() { echo "dev.sh: $*" >&2; exit 1; }

install_missing() {
    local missing=() p sudo=""
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    [ "$(id -u)" = 0 ] || sudo=sudo
    echo "dev.sh: installing ${missing[*]}"
    $sudo apt-get update -qq || die "apt-get update failed"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" \
        || die "could not install: ${missing[*]}"
}

build() {
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null \
        || die "CMake could not configure the build (see the messages above)"
    cmake --build "$BUILD_DIR" --parallel "$(nproc)" || die "the build failed (see the compiler messages above)"
}

# Runs one benchmark program into out; leaves out.failed when it aborts or a benchmark
# reports an error (never on a figure).
run_benchmark() {
    local b=$1 out=$2
    if ! KVL_SHARE_DIR=$share QT_QPA_PLATFORM=offscreen "$b" >"$out" 2>&1 || grep -q "ERROR OCCURRED" "$out"; then
        touch "$out.failed"
    fi
}

# Runs every benchmark program (briefly with KVL_BENCH_SHORT=1) and fails when one aborts
# or a benchmark reports an error. A short run only shows that each runs to its end, so
# the programs run side by side; a full run takes them one at a time, undisturbed.
run_benchmarks() {
    local b name dir names=() failed=() share=${KVL_SHARE_DIR:-$(realpath -m "$BUILD_DIR/share")}
    dir=$(mktemp -d)
    for b in "$BUILD_DIR"/bench/bench_*; do
        [ -f "$b" ] && [ -x "$b" ] || continue
        name=${b##*/}
        names+=("$name")
        if [ "${KVL_BENCH_SHORT:-0}" = 1 ]; then
            while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
            run_benchmark "$b" "$dir/$name" &
        else
            echo "dev.sh: $name"
            run_benchmark "$b" "$dir/$name"
            cat "$dir/$name"
        fi
    done
    wait
    for name in "${names[@]}"; do
        if [ "${KVL_BENCH_SHORT:-0}" = 1 ]; then
            echo "dev.sh: $name"
            cat "$dir/$name"
        fi
        [ ! -e "$dir/$name.failed" ] || failed+=("$name")
    done
    rm -rf "$dir"
    ((${#failed[@]} == 0)) || die "benchmarks that aborted or reported an error: ${failed[*]}"
}

# A folder for the tests' files: on a RAM disk where one has room, as the tests write and
# sync many small logs (on a disk, waiting for the syncs is most of their time). Open to
# every user as /tmp is: some tests run a step as another user.
test_tmpdir() {
    local free_kb dir
    free_kb=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
    if [ -w /dev/shm ] && [ "${free_kb:-0}" -ge $((4 * 1024 * 1024)) ]; then
        dir=$(mktemp -d /dev/shm/kvl-test.XXXXXX)
    else
        dir=$(mktemp -d)
    fi
    chmod 1777 "$dir"
    echo "$dir"
}

case "${1:-}" in
    run)
        install_missing; build
        exec "$BUILD_DIR/kvl" ;;
    sim)
        install_missing; build
        # The simulator ends when its standard input closes: when this script ends, however it ends.
        coproc SIM { exec "$BUILD_DIR/bin/devsim" --stdin-eof tools/devsim/fixtures/three_dives.json; }
        sim_pid=$SIM_PID
        trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT
        read -r -t 10 pty <&"${SIM[0]}" || die "the simulator did not start"
        echo "dev.sh: the simulated dive computer is on $pty (three dives)"
        KVL_PORT=$pty "$BUILD_DIR/kvl" ;;
    test)
        install_missing; build
        TMPDIR=$(test_tmpdir)
        export TMPDIR
        trap 'rm -rf "$TMPDIR"' EXIT
        # The short benchmarks mostly wait on the simulated cable, so they run beside the
        # tests; each one's report is printed when both are done, the tests' last.
        echo "dev.sh: running the benchmarks briefly and the tests"
        KVL_BENCH_SHORT=1 run_benchmarks >"$TMPDIR/benchmarks.out" 2>&1 &
        benchmarks=$!
        tests=0 benched=0
        (cd "$BUILD_DIR" && QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
            ctest --output-on-failure -j "$(nproc)" >"$TMPDIR/tests.out" 2>&1) || tests=$?
        wait "$benchmarks" || benched=$?
        cat "$TMPDIR/benchmarks.out" "$TMPDIR/tests.out"
        ((benched == 0)) || die "a benchmark failed (see above)"
        ((tests == 0)) || die "some tests failed (see above)" ;;
    bench)
        install_missing; build
        run_benchmarks ;;
    package)
        PACKAGES+=("${PACKAGE_TOOLS[@]}")
        install_missing; build
        rm -f "$BUILD_DIR"/kvl_*.deb
        (cd "$BUILD_DIR" && cpack -G DEB >/dev/null) || die "CPack could not build the package"
        deb=$(echo "$BUILD_DIR"/kvl_*.deb)
        [ -f "$deb" ] || die "CPack made no package in $BUILD_DIR"
        dpkg-deb --info "$deb"
        lintian --fail-on error "$deb" || die "lintian found errors in $deb"
        echo "dev.sh: $deb is built; install it with: sudo apt install ./$deb" ;;
    *)
        echo "usage: bash scripts/dev.sh run|sim|test|bench|package" >&2; exit 2 ;;
esac
