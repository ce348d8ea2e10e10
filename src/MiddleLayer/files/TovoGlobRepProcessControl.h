#pragma once
// The global report engine. Built in place by the session control with the owner set and
// no session. The engine and its work area come with its own work; this unit holds what the
// session control needs of it.

class TovoClientSession;
class TovoConfig;
class TovoSessionControl;

class TovoGlobRepProcessControl {
public:
    explicit TovoGlobRepProcessControl(TovoSessionControl* owner) : owner(owner) {}
    TovoGlobRepProcessControl(const TovoGlobRepProcessControl&) = delete;
    TovoGlobRepProcessControl& operator=(const TovoGlobRepProcessControl&) = delete;

    TovoSessionControl* owner;                  // reaches the record controls
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
};
