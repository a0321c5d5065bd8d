#pragma once

#include <QString>
#include <optional>

// What the progress display shows while a file takes long: from the 50th poll (100 ms each) the
// text gains ", Please wait.. " and a counter that grows by one per poll, and every 150 polls
// from then on the bar creeps a step within the file's share of the scale.
class LongWaitNotice {
public:
    static constexpr int kPollsBeforeNotice = 50;
    static constexpr int kPollsPerCreep = 150;

    // text and value: what the display showed when the file started. partCount divides the
    // 100-point scale into the shares the creep stays within.
    LongWaitNotice(QString text, int value, int partCount);

    // The text at this poll (counted from 1), or none before the notice starts.
    std::optional<QString> textAt(int poll) const;
    // The value at this poll, or none where the bar does not creep. Throws AppError when the
    // part count is 0.
    std::optional<int> valueAt(int poll) const;

private:
    QString text_;
    int value_;
    int partCount_;
};
