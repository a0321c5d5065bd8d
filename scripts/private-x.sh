# Sourced: starts a private Xvfb server for one program run and points DISPLAY, the config
# folder and the runtime folder at it; everything goes away when the calling script exits.
# Sets $work (a temporary folder); the caller records the program's pid in $app.
work=$(mktemp -d)
cleanup_private_x() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup_private_x EXIT

Xvfb -displayfd 3 -screen 0 "${PRIVATE_X_SCREEN:-1024x768x24}" -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"
