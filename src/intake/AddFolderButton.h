#pragma once

class BusyState;
class FileList;
class QWidget;

// "Add All WAV File(s) In Folder": asks for an extension and a folder, then adds every
// matching file of the folder's whole tree under the hourglass.
void AddAllFilesInFolder(FileList& list, BusyState& busy, QWidget* owner);
