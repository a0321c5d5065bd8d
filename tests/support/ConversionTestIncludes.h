#pragma once

// What the tests that convert through the window with the real sox build on: the window and
// its controls, the run, the paths and the sound files, and the system calls that set up disks,
// rights and signals.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>

#include "app/OutputDestination.h"
#include "app/TextProgressBar.h"
#include "common/FileList.h"
#include "common/MousePointer.h"
#include "conversion/ConversionRun.h"
#include "conversion/Converter.h"
#include "conversion/OutputPath.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"
#include "settings/Settings.h"
#include "support/ConversionSupport.h"
#include "support/FormFixture.h"
#include "support/ListMouse.h"
#include "support/SoundFiles.h"
