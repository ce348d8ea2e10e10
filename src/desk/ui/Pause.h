#pragma once
// A pause of the window thread that keeps the windows alive: instead of sleeping, the thread
// runs its event loop until the time is up, so that what the pause waits for is painted and
// the windows answer the system meanwhile; the user's input waits for the end of the pause.
// The drawing presentation's animation waits this way.
namespace ui {

class Pause {
public:
    virtual ~Pause() = default;
    virtual void waitMs(int milliseconds) = 0;
};

} // namespace ui
