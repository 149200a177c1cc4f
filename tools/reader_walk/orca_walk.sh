#!/bin/bash
# Walks KVL by keys alone with the Orca screen reader, under a virtual X server with its
# own session and accessibility buses, and prints what Orca says after each step (the
# "SPEECH OUTPUT" lines of Orca's debug log). Not run by CI; a tool for checking by ear.
#
#   tools/reader_walk/orca_walk.sh DISPLAY_NUMBER STEPS_FILE [OUT_DIR]
#
# STEPS_FILE holds one step a line:
#   key KEYS...     keys as xdotool names them ("Tab", "shift+Tab", "alt+f", "Down")
#   type TEXT       types the text
#   wait SECONDS    waits longer than the usual second after a step
#   say LABEL       a heading in the transcript
#   focus           gives the keyboard to KVL's newest window
#   # ...           a comment
# KVL runs from build/kvl on a fresh program folder (the sample log) in OUT_DIR
# (default /tmp/reader-walk-DISPLAY), where Orca's log and the transcript are kept too;
# WALK_SEED names a folder copied into the program folder before KVL starts.
# Needs Xvfb, dbus-run-session, orca, speech-dispatcher and xdotool.
set -euo pipefail

display=${1:?display number}
steps=$(realpath "${2:?steps file}")
out=${3:-/tmp/reader-walk-$display}
repo=$(cd "$(dirname "$0")/../.." && pwd)

if [[ ${READER_WALK_INNER:-} != 1 ]]; then
    rm -rf "$out"
    mkdir -p "$out/home/.config" "$out/run" "$out/kvl"
    chmod 700 "$out/run"
    # Speech into ALSA's null device: without a sound card the speech server would wait
    # for an audio server for ever, and Orca with it.
    cp -r /etc/speech-dispatcher "$out/home/.config/"
    sed -i 's/^#* *AudioOutputMethod .*/AudioOutputMethod "alsa"/' "$out/home/.config/speech-dispatcher/speechd.conf"
    echo 'pcm.!default { type null }' >"$out/home/.asoundrc"
    exec env HOME="$out/home" XDG_RUNTIME_DIR="$out/run" LANG=C.UTF-8 READER_WALK_INNER=1 \
        dbus-run-session -- "$0" "$@"
fi

export DISPLAY=:$display
pids=()
# Ends what the walk started: its own processes, and the speech server and accessibility
# bus started for it (their sockets lie in the walk's runtime folder).
stop() {
    pids+=($(pgrep -f -- "$XDG_RUNTIME_DIR/" || true))
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
}
trap stop EXIT

# A walk just ended may still hold the display for a moment.
for _ in $(seq 50); do [[ -e /tmp/.X$display-lock ]] || break; sleep 0.2; done
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# A window manager, where there is one, so that keys reach the window that has them.
if command -v openbox >/dev/null; then
    openbox >"$out/openbox.log" 2>&1 &
    pids+=($!)
fi

# The accessibility bus, on which Qt and Orca meet.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$out/atspi.log" 2>&1 &
pids+=($!)
sleep 1

# A renamed copy of Orca's launcher: the launcher looks for other Orcas of the user by
# name and refuses to start beside them (or, with --replace, kills them), and other walks
# or a desktop's own Orca may be running.
launcher="$out/orca-walk-$display"
sed -e "s/setProcessName('orca')/setProcessName('orca-walk-$display')/" \
    -e "s/-x orca'/-x orca-walk-$display'/" "$(command -v orca)" >"$launcher"
chmod 755 "$launcher"
"$launcher" --debug-file="$out/orca.log" >"$out/orca.out" 2>&1 &
pids+=($!)
sleep 4

# A prepared program folder (a log, registry.ini naming it) goes in before the start.
[[ -n ${WALK_SEED:-} ]] && cp -a "$WALK_SEED"/. "$out/kvl/"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 KVL_HOME="$out/kvl" KVL_SHARE_DIR="$repo/build/share" \
    "${KVL_BIN:-$repo/build/kvl}" >"$out/kvl.log" 2>&1 &
kvl=$!
pids+=($kvl)
focus() { xdotool search --onlyvisible --pid "$kvl" 2>/dev/null | tail -1 | xargs -r xdotool windowfocus; }
for _ in $(seq 100); do xdotool search --onlyvisible --pid "$kvl" >/dev/null 2>&1 && break; sleep 0.2; done
sleep 4
focus
sleep 2

transcript="$out/transcript.txt"
: >"$transcript"
heard() { grep -a "SPEECH OUTPUT" "$out/orca.log" 2>/dev/null | tail -n +$(($1 + 1)) | sed "s/^/    /" || true; }
spoken() { grep -ac "SPEECH OUTPUT" "$out/orca.log" 2>/dev/null || true; }

{
    echo "== start"
    heard 0
} >>"$transcript"
while IFS= read -r line || [[ -n $line ]]; do
    [[ -z $line || $line == \#* ]] && continue
    verb=${line%% *}
    rest=${line#* }
    before=$(spoken)
    case $verb in
    say) echo "== $rest" >>"$transcript"; continue ;;
    focus) focus ;;
    key) xdotool key --delay 150 $rest ;;
    type) xdotool type --delay 80 "$rest" ;;
    wait) sleep "$rest" ;;
    *) echo "unknown step: $line" >&2; exit 2 ;;
    esac
    sleep 2
    { echo "-- $line"; heard "$before"; } >>"$transcript"
done <"$steps"
cat "$transcript"
