#!/usr/bin/env bash
# The accessibility test's cases that need Qt's screen-reader bridge switched on, which only a
# real desktop session has: a private X server (the xcb platform), a session bus, the
# accessibility bus, and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. The cases skip without the bridge.
# Usage: accessibility_bridge.sh TEST_ACCESSIBILITY
set -euo pipefail
test=$(readlink -f "$1")
launcher=/usr/libexec/at-spi-bus-launcher
source "$(dirname "$0")/require_tools.sh"
require_tools Xvfb dbus-run-session dbus-send "$launcher"
source "$(dirname "$0")/../../scripts/private-x.sh"

cat >"$work/session.sh" <<INNER
#!/usr/bin/env bash
set -euo pipefail
"$launcher" --launch-immediately >/dev/null 2>&1 &
# The accessibility bus is up once its launcher answers on the session bus.
for _ in \$(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$test" -platform xcb barDuringARun enteringTheListIsHeard noFocusEventOutOfSight barTextToldOnceASecond runAsHeard
INNER
chmod +x "$work/session.sh"
status=0
dbus-run-session -- "$work/session.sh" >"$work/output" 2>&1 || status=$?
cat "$work/output"
if grep -q '^SKIP' "$work/output"; then
    echo "SKIP: the screen-reader bridge did not come up in the private session"
    exit 77
fi
exit "$status"
