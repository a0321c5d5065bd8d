#!/usr/bin/env bash
# Takes the README's screenshot: builds the program and starts it on a private Xvfb server the
# way a user meets it, with a home folder of an ordinary user (/home/robin, on a /home of its
# own that only this script's processes see) and a Music folder of a few WAV files handed over
# on the command line. Captures its window into docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${TONVALE_SCREENSHOT_STAGE:-}" != private-home ]; then
    source scripts/packages.sh
    install_missing "${RUN_PACKAGES[@]}" xvfb xdotool imagemagick util-linux

    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONVALE_TESTS=OFF >/dev/null
    cmake --build build -j"$(nproc)"

    # Mounting a /home of its own needs root; the machine's /home is left as it is.
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    exec "${sudo[@]}" env TONVALE_SCREENSHOT_STAGE=private-home \
        unshare --mount --propagation private "$PWD/scripts/screenshot.sh"
fi

mount -t tmpfs -o mode=755 tonvale-home /home
export HOME=/home/robin
music="$HOME/Music"
mkdir -p "$music/Field Recordings" "$HOME/Desktop"
# A few short recordings of different kinds, as a user's music folder might hold.
record() {
    sox -n -r 44100 -c 2 -b 16 "$music/$1" synth "${@:2}" vol 0.5 fade 0.1 0 0.3
}
record "Birdsong at Dawn.wav" 3 pluck E5 pluck G5
record "Harbour Rain.wav" 4 pinknoise
record "Piano Practice 2.wav" 2 pluck C4 pluck E4
record "Piano Practice 10.wav" 2 pluck D4 pluck F4
record "Interview with Grandma, Part 1.wav" 5 brownnoise
record "Interview with Grandma, Part 2.wav" 5 brownnoise
record "Field Recordings/Market Square.wav" 4 whitenoise
record "Field Recordings/Train Station.wav" 4 brownnoise

source scripts/private-x.sh
# The user's own settings folder, fresh: the output folder shows their desktop.
export XDG_CONFIG_HOME="$HOME/.config"

build/tonvale "$music" &
app=$!
window=$(timeout 20 xdotool search --sync --name '^Tonvale Software$' | head -n 1)
sleep 1  # let the rows arrive and the window paint
mkdir -p docs
import -window "$window" docs/screenshot.png
echo "Wrote docs/screenshot.png"
