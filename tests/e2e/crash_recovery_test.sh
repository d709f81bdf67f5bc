#!/bin/bash
# The program as a user meets it after a crash: two SQL windows typed into on a virtual display,
# the process killed with SIGKILL, started again on the same database; the restore question is
# answered with Return and both texts come back. A clean end afterwards leaves no recovery file
# and keeps the texts among the closed windows.
#
# Usage: crash_recovery_test.sh <tabellon executable>. Needs Xvfb, xdotool and sqlite3.
set -u

program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tabellon-crash-XXXXXX")
xvfb=
app=
cleanup() {
    [ -n "$app" ] && kill -9 "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    find "$work/state" -type f -print -exec cat {} \; >&2 2>/dev/null
    [ -f "$work/app.log" ] && tail -20 "$work/app.log" >&2
    exit 1
}

# An installed layout, so that the state folder follows XDG_STATE_HOME.
mkdir -p "$work/prefix/bin" "$work/prefix/share/tabellon" "$work/home"
ln "$program" "$work/prefix/bin/tabellon" 2>/dev/null || cp "$program" "$work/prefix/bin/tabellon"
export HOME=$work/home XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data
export ASAN_OPTIONS=detect_leaks=0
unset QT_QPA_PLATFORM
database="$work/my data.db3"
sqlite3 "$database" "CREATE TABLE t (a);" || fail "no database"
recovery=$XDG_STATE_HOME/tabellon/recovery

# A display of our own; Xvfb writes its number once it is ready.
exec 3<> <(:)
# -noreset: when the killed program, its only client, goes, the server would start over, and the
# next start could find no display while it does.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 number <&3 || fail "Xvfb did not start"
export DISPLAY=:$number

start() {
    "$work/prefix/bin/tabellon" "$database" >>"$work/app.log" 2>&1 &
    app=$!
    # The title names the database once it is connected ("x.db3 - SQLite 3").
    for _ in $(seq 100); do
        window=$(xdotool search --pid "$app" --name 'SQLite 3$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || fail "the main window did not show"
    sleep 2
}

# Waits until the files below the folder hold the text (the program writes within seconds).
wait_for_text() {
    for _ in $(seq 50); do
        grep -rqF -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}

new_window_and_type() {
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --window "$window" alt+s
    sleep 0.5
    xdotool key n
    sleep 1
    xdotool type --delay 20 "$1"
}

start
new_window_and_type "SELECT 'first window';"
new_window_and_type "SELECT 'second window';"
wait_for_text "$recovery" "first window" || fail "the first text was not kept"
wait_for_text "$recovery" "second window" || fail "the second text was not kept"
kill -9 "$app"
wait "$app" 2>/dev/null
app=
dead=$(find "$recovery" -mindepth 1 -maxdepth 1 -type d)
[ "$(echo "$dead" | wc -l)" -eq 1 ] || fail "not one session: $dead"

start
# The restore question is the active window; Return takes its default, Yes.
xdotool key Return
for _ in $(seq 50); do
    [ -d "$dead" ] || break
    sleep 0.2
done
[ -d "$dead" ] && fail "the dead run's windows were not taken"
# The restored windows are the new run's: their texts are kept again in its own session.
for text in "first window" "second window"; do
    wait_for_text "$recovery" "$text" || fail "'$text' was not restored"
done
sessions=$(find "$recovery" -mindepth 1 -maxdepth 1 -type d | wc -l)
[ "$sessions" -eq 1 ] || fail "the dead run's session is still there ($sessions sessions)"
[ "$(grep -rlF -- "window';" "$recovery" | wc -l)" -eq 2 ] || fail "not exactly two windows"

# A clean end: nothing is offered next time, the texts wait among the closed windows.
kill -TERM "$app"
wait "$app" 2>/dev/null
app=
[ -z "$(find "$recovery" -type f 2>/dev/null)" ] || fail "recovery files after a clean exit"
for text in "first window" "second window"; do
    grep -qF -- "$text" "$XDG_STATE_HOME/tabellon/closed-windows" || fail "'$text' not closed"
done
echo "PASS"
