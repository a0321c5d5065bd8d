#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

#include "conversion/ProgressDisplay.h"

// A progress bar that shows its text exactly as set: no "%p"-style codes are expanded, so a
// "%" in a file name stays as it is. It is drawn flat, in the plain Windows style, which paints
// about four times faster than the gradients of the Fusion style. What a conversion run shows
// on it is painted at most once per screen frame: a batch of small files would otherwise spend
// its time painting the bar and telling screen readers of every value. Screen readers hear the
// value's changes and the text that is shown, the text at most once a second (the wait notice
// counts ten times as fast): a change within the second is told as the second is over.
class TextProgressBar final : public QProgressBar, public ProgressDisplay {
    Q_OBJECT
public:
    explicit TextProgressBar(QWidget* parent = nullptr);

    QString text() const override { return caption_; }
    // Both show at once.
    void setText(const QString& caption);

    // Shown with the next frame.
    void setProgressValue(int value) override;
    void setProgressText(const QString& text) override;

    // About one frame of a 60 Hz screen.
    static constexpr int kFrameMs = 16;
    static constexpr int kTextToldEveryMs = 1000;

private:
    void showPending();
    void tellText();

    QString caption_;
    int pendingValue_ = 0;
    QString pendingText_;
    QTimer frame_;
    // When the text was last told to screen readers, and the telling that waits for its second.
    QElapsedTimer textTold_;
    QTimer tellLater_;
};
