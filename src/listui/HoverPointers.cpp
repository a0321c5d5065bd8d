/*
 * Sets the hover pointer through one check that leaves the pointer alone while the window is busy.
 */
#include "listui/HoverPointers.h"

#include "common/BusyState.h"
#include "common/MousePointer.h"

namespace {

void showUnlessBusy(const BusyState& busy, PointerSetting& pointer, int value) {
    if (busy.isBusy()) {
        return;
    }
    pointer.setMousePointer(value);
}

}  // namespace

namespace HoverPointers {

void ShowHand(const BusyState& busy, PointerSetting& pointer) {
    // The custom pointer serves as the hand.
    showUnlessBusy(busy, pointer, MousePointer::kCustom);
}

void ShowDefault(const BusyState& busy, PointerSetting& pointer) {
    showUnlessBusy(busy, pointer, MousePointer::kDefault);
}

}  // namespace HoverPointers
