#include "app/SessionBusAddress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

void KeepToAnExistingSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    // Where libdbus looks for the user's bus before it launches one.
    const bool runtimeNamed = !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
    const QByteArray runtime =
        runtimeNamed ? qgetenv("XDG_RUNTIME_DIR") : "/run/user/" + QByteArray::number(::getuid());
    const QByteArray socket = runtime + "/bus";
    struct stat status {};
    if (runtimeNamed && ::stat(socket.constData(), &status) == 0 && S_ISSOCK(status.st_mode)) {
        return;
    }
    // A D-Bus address escapes every byte but letters, digits and "-_/.\*".
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.toPercentEncoding("/\\*", "~"));
}
