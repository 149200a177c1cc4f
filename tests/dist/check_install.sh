#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a diver's machine gets: every
# file in its place, the desktop entry, metainfo and MIME type valid, and the installed
# program, offscreen on a fresh program folder, laying out the folder from P/share/kvl and
# opening the sample log, or the log named on its command line.
#   check_install.sh <build folder> [cmake]
set -euo pipefail
build=$1
cmake=${2:-cmake}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "check_install: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

for f in bin/kvl share/kvl/KVL.html share/kvl/Tpls/Dlg.tpl share/kvl/Tpls/dat.tpl "share/kvl/Logs/Sample Diver.dlg" \
         share/applications/org.kvl.KVL.desktop share/metainfo/org.kvl.KVL.metainfo.xml \
         share/mime/packages/org.kvl.KVL.xml share/man/man1/kvl.1.gz \
         share/icons/hicolor/scalable/apps/org.kvl.KVL.svg share/icons/hicolor/48x48/apps/org.kvl.KVL.png \
         share/icons/hicolor/256x256/apps/org.kvl.KVL.png lib/udev/rules.d/70-kvl-cable.rules; do
    [ -f "$prefix/$f" ] || fail "the install lacks $f"
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 48 256; do
    read -r -a bytes < <(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x${size}/apps/org.kvl.KVL.png")
    width=$(( (bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3] ))
    height=$(( (bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7] ))
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "the ${size}x${size} icon is ${width}x${height}"
done

desktop-file-validate "$prefix/share/applications/org.kvl.KVL.desktop" || fail "desktop-file-validate refused the desktop entry"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/org.kvl.KVL.metainfo.xml" \
    || fail "appstreamcli refused the metainfo"
if command -v man >/dev/null; then
    MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/kvl.1.gz" >/dev/null 2>"$scratch/man.err" || true
    [ ! -s "$scratch/man.err" ] || fail "the manual page has faults: $(cat "$scratch/man.err")"
fi

# The MIME type: *.dlg is a dive log, a kind of SQLite database, told by its name alone.
mime=$scratch/mime
mkdir -p "$mime/packages"
cp "$prefix/share/mime/packages/org.kvl.KVL.xml" "$mime/packages/"
XDG_DATA_HOME=$scratch update-mime-database "$mime" 2>"$scratch/mime.err" || fail "update-mime-database failed: $(cat "$scratch/mime.err")"
[ ! -s "$scratch/mime.err" ] || fail "update-mime-database warned: $(cat "$scratch/mime.err")"
grep -qx '50:application/x-kvl-dive-log:\*\.dlg' "$mime/globs2" || fail "*.dlg is not a dive log: $(cat "$mime/globs2")"
grep -qx 'application/x-kvl-dive-log application/vnd.sqlite3' "$mime/subclasses" || fail "a dive log is no SQLite database"
! grep -q '<magic' "$prefix/share/mime/packages/org.kvl.KVL.xml" || fail "the MIME type claims files by their bytes"
grep -q '^MimeType=application/x-kvl-dive-log;$' "$prefix/share/applications/org.kvl.KVL.desktop" \
    || fail "the desktop entry does not open dive logs"

# The installed program on its own: no build folder, no KVL_SHARE_DIR.
unset KVL_SHARE_DIR KVL_PORT
export QT_QPA_PLATFORM=offscreen HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
kvl=$prefix/bin/kvl
"$kvl" --version | grep -qx 'kvl [0-9.]*' || fail "kvl --version printed no version"
"$kvl" --help | grep -q '^Usage: kvl \[options\] \[LOG\]$' || fail "kvl --help printed no usage"
if "$kvl" --no-such-option >/dev/null 2>"$scratch/option.err"; then fail "an unknown option was taken"; fi
grep -q "Unknown option 'no-such-option'" "$scratch/option.err" || fail "an unknown option was not said so on stderr"

# Starts the program on a fresh program folder and waits until the log is open (its lock
# file is there) and remembered as the last log, then ends it.
opened() { [ -e "$2.lock" ] && grep -qF "LastDiveLog=sz:$2" "$1/registry.ini" 2>/dev/null; }
run_until_open() {
    local home=$1 log=$2 pid i
    shift 2
    KVL_HOME=$home "$kvl" "$@" >"$scratch/kvl.out" 2>&1 &
    pid=$!
    for ((i = 0; i < 600; i++)); do
        opened "$home" "$log" && break
        kill -0 "$pid" 2>/dev/null || fail "kvl $* ended before it opened $log: $(cat "$scratch/kvl.out")"
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    opened "$home" "$log" || fail "kvl $* did not open $log within a minute: $(cat "$scratch/kvl.out")"
}

home=$scratch/kvl-home
run_until_open "$home" "$home/Logs/Sample Diver.dlg"
for f in KVL.html Tpls/Dlg.tpl Tpls/dat.tpl "Logs/Sample Diver.dlg"; do
    cmp -s "$prefix/share/kvl/$f" "$home/$f" || fail "the program folder's $f is not the installed one"
done
[ -d "$home/Backup" ] && [ -d "$home/data" ] || fail "the program folder lacks Backup or data"

named=$scratch/elsewhere/My\ Dives.dlg
mkdir -p "$(dirname "$named")"
cp "$prefix/share/kvl/Logs/Sample Diver.dlg" "$named"
home=$scratch/kvl-home-2
run_until_open "$home" "$named" "$named"
echo "check_install: the install in $prefix is complete and its program starts"
