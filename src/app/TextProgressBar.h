#pragma once

#include <QProgressBar>

// A progress bar that shows its text exactly as set: no "%p"-style codes are expanded, so a
// "%" in a file name stays as it is.
class TextProgressBar final : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

    QString text() const override { return caption_; }
    void setText(const QString& caption);

private:
    QString caption_;
};
