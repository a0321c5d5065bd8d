#include "listui/HoverPointers.h"

#include "app/Form1.h"
#include "common/MousePointer.h"

namespace {

void showUnlessBusy(Form1& form, int pointer) {
    if (form.isBusy()) {
        return;
    }
    form.setMousePointer(pointer);
}

}  // namespace

namespace HoverPointers {

void ShowHand(Form1& form) {
    showUnlessBusy(form, MousePointer::kCustom);
}

void ShowDefault(Form1& form) {
    showUnlessBusy(form, MousePointer::kDefault);
}

}  // namespace HoverPointers
