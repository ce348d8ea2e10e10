#pragma once
// The drawing of pairs. Built in place by the session control with the owner set and
// session and work area null. The drawing itself comes with its own work; this unit holds
// what the session control needs of it.

class TovoClientSession;
class TovoConfig;
class TovoSessionControl;

class TovoDrawingProcessControl {
public:
    explicit TovoDrawingProcessControl(TovoSessionControl* owner) : owner(owner) {}
    TovoDrawingProcessControl(const TovoDrawingProcessControl&) = delete;
    TovoDrawingProcessControl& operator=(const TovoDrawingProcessControl&) = delete;

    TovoSessionControl* owner;                  // reaches the competition, group and season-time controls
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    void* workArea = nullptr;                   // the draw's work area; none between draws
};
