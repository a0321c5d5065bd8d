#pragma once

#include <QObject>

class QSocketNotifier;

// TERM (a logout, a task manager's "end"), HUP (its terminal closed) and INT (Ctrl+C) ask the
// program to end. They arrive at any moment, on any thread; here they become a Qt signal on the
// event loop, where the program can end as it does when its window closes: converters stopped
// and unfinished results removed.
class TerminationRequests final : public QObject {
    Q_OBJECT
public:
    // Catches the three signals from now on; the object lives as long as its parent.
    static TerminationRequests* install(QObject* parent);
    ~TerminationRequests() override;

signals:
    void requested(int signalNumber);

private:
    explicit TerminationRequests(QObject* parent);
    void readPending();

    QSocketNotifier* notifier_ = nullptr;
};
