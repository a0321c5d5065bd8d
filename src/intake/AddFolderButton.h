#pragma once

class IntakeQueue;
class QWidget;

// "Add All WAV File(s) In Folder": asks for an extension and a folder, then adds every
// matching file of the folder's whole tree, walked on the worker under the hourglass.
void AddAllFilesInFolder(IntakeQueue& queue, QWidget* owner);
