#include "support/FormFixture.h"

#include <QTest>

#include "core/Product.h"

FormFixture::FormFixture(bool load, bool show) {
    Product::overrideProgramFolder(programFolder_.path());
    create(load, show);
}

FormFixture::~FormFixture() {
    form_.reset();
    Product::overrideProgramFolder(QString());
}

void FormFixture::restart(bool show) {
    form_.reset();
    create(true, show);
}

void FormFixture::create(bool load, bool show) {
    form_ = std::make_unique<Form1>();
    form_->randomSource = [] { return 0.5; };
    form_->endProcess = [this] { ++processEnds; };
    if (load) {
        form_->Form_Load();
    }
    if (show) {
        form_->show();
        if (!QTest::qWaitForWindowExposed(form_.get())) {
            qWarning("the main window was not exposed");
        }
    }
}
