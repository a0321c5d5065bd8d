#include "intake/WindowYield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {
// Well below the 100 ms after which a window feels stuck, well above the cost of one pass of
// the event loop over a large list.
constexpr qint64 kYieldEveryMs = 20;
}  // namespace

void YieldToWindow() {
    static QElapsedTimer sinceLast;
    if (sinceLast.isValid() && sinceLast.elapsed() < kYieldEveryMs) {
        return;
    }
    QCoreApplication::processEvents();
    sinceLast.start();
}
