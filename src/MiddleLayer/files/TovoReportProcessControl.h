#pragma once
// The competition report engine. Built in place by the session control with the owner set
// and no session. The engine and its work area come with its own work; this unit holds
// what the session control needs of it.

class TovoClientSession;
class TovoConfig;
class TovoSessionControl;

class TovoReportProcessControl {
public:
    explicit TovoReportProcessControl(TovoSessionControl* owner) : owner(owner) {}
    TovoReportProcessControl(const TovoReportProcessControl&) = delete;
    TovoReportProcessControl& operator=(const TovoReportProcessControl&) = delete;

    TovoSessionControl* owner;                  // reaches the record controls
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
};
