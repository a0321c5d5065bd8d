#pragma once

// Lets the window repaint and take further events during long work on the user-interface
// thread. Called for every step of the work, it hands over only once a few milliseconds have
// passed since the last time, so small steps stay cheap and the window never waits long.
void YieldToWindow();
