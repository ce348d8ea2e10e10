#pragma once
// The server side of the timing link. Built in place by the session control with the owner
// set, no session and an empty message queue. The link itself comes with its own work;
// this unit holds what the session control needs of it.

class TovoClientSession;
class TovoConfig;
class TovoSessionControl;

class TovoETSessionControl {
public:
    explicit TovoETSessionControl(TovoSessionControl* owner) : owner(owner) {}
    TovoETSessionControl(const TovoETSessionControl&) = delete;
    TovoETSessionControl& operator=(const TovoETSessionControl&) = delete;

    TovoSessionControl* owner;                  // reaches the record controls
    TovoClientSession* session = nullptr;       // attached at session start, null after stop
    TovoConfig* configuration = nullptr;        // attached with the session
    int messageCount = 0;                       // queued messages
    int bytesUsed = 0;                          // bytes of the message buffer in use
};
