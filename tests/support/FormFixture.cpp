/*
 * Builds a Form1 from the fixture's program folder, a fixed random draw of 0.5 and any caller
 * adjustments, then runs Form_Load and shows the window when asked. restart destroys the window
 * and builds a new one that always loads, on the same config folder. closeInEventLoop queues the
 * close, runs the caller's work, then enters the application's event loop under a 60-second guard.
 */
#include "support/FormFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include "common/IntakeQueue.h"

FormFixture::FormFixture(bool load, bool show, std::function<void(WindowHooks&)> adjust)
    : adjust_(std::move(adjust)) {
    create(load, show);
}

FormFixture::~FormFixture() {
    form_.reset();
}

void FormFixture::restart(bool show) {
    form_.reset();
    create(true, show);
}

void FormFixture::create(bool load, bool show) {
    WindowHooks hooks;
    hooks.programFolder = programFolder_.path();
    hooks.random = [] { return 0.5; };
    // adjust_ runs after the defaults are set, so it can replace programFolder and random.
    if (adjust_) {
        adjust_(hooks);
    }
    form_ = std::make_unique<Form1>(std::move(hooks));
    if (load) {
        form_->Form_Load();
    }
    if (show) {
        form_->show();
        // A window that is never exposed only causes a warning; create carries on.
        if (!QTest::qWaitForWindowExposed(form_.get())) {
            qWarning("the main window was not exposed");
        }
    }
}

bool FormFixture::waitForIntake() {
    return QTest::qWaitFor([this] { return form_->intakeQueue().isIdle(); }, 60000);
}

int FormFixture::closeInEventLoop(const std::function<void()>& first,
                                  const std::function<void()>& afterClose) {
    // Posted before anything first asks for, so it comes before anything that work posts.
    QMetaObject::invokeMethod(
        form_.get(),
        [this, afterClose] {
            form_->close();
            if (afterClose) {
                afterClose();
            }
        },
        Qt::QueuedConnection);
    if (first) {
        first();
    }
    // Only a program that does not end at all meets this.
    QTimer stuck;
    stuck.setSingleShot(true);
    // QCoreApplication::exit(-1) makes exec return -1, the value that means the program did not
    // end in time.
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    stuck.start(60000);
    return QCoreApplication::exec();
}
