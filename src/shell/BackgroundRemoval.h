#pragma once

class QString;

// Removes a file in a short-lived process of its own ("rm"). Some file systems free a large
// file's blocks at the moment its last name goes, which takes tens of milliseconds per 100 MB
// (more with online discard); done here, the window would stand still meanwhile. Where no such
// process can be started, the file is removed here after all. The removal goes on even when
// this program ends first.
void RemoveFileInBackground(const QString& path);
