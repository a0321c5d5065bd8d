#pragma once

// Whether the program is at long work (a folder walk or a conversion run), which the window
// shows with the hourglass. Several can overlap: a walk that ends during a run leaves the
// window busy until the run ends too. List edits and the hover pointers do nothing while busy.
class BusyState {
public:
    virtual ~BusyState() = default;
    virtual bool isBusy() const = 0;
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;
};
