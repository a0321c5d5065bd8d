#pragma once

// Without a session bus, the first connection to one (Qt's accessibility bridge at the window's
// start, the run's notices) makes libdbus launch a bus through dbus-launch on X11, and that bus
// outlives the program. When no bus is named and none waits at its usual place
// ($XDG_RUNTIME_DIR/bus), this names that place, so a connection fails there instead of
// launching one. Called before the toolkit starts; a bus that is there is used as it is.
void KeepToAnExistingSessionBus();
