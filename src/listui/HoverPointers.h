#pragma once

class BusyState;
class PointerSetting;

// The window's pointer while the mouse moves over it: the hand over a push button, the default
// over the window's surface, the frames, the folder box and the list. The hourglass of a busy
// walk or run is never replaced, so the user keeps seeing that the window is at work.
namespace HoverPointers {

void ShowHand(const BusyState& busy, PointerSetting& pointer);
void ShowDefault(const BusyState& busy, PointerSetting& pointer);

}  // namespace HoverPointers
