// The lock protocol of the exchange folder. Each side has a lock file (this side TOVOBUSY.DEL,
// the client ETBUSY.DEL); a side takes the folder by making its own file while the other's is
// absent, and backs off when both appeared at once. The client follows the same protocol with
// the names exchanged. The longest wait is 500 ms plus three tries of 18 checks 500 ms apart.
#include "files/TovoETSessionControl.h"

#include "platform/Clock.h"

namespace {

constexpr int STEP_MS = 500;
constexpr int CHECKS = 18;
constexpr int TRIES = 3;

void status(ET_ServerContext* context, int code, void* argument)
{
    if (context->statusCallback) context->statusCallback(code, argument);
}

} // namespace

bool TovoETSessionControl::INTERFACE_LOCK(ET_ServerContext* context)
{
    if (!context) return true;
    platform::sleeper().sleepMs(STEP_MS);
    for (int attempt = 0; attempt < TRIES; ++attempt) {
        bool clientGone = false;
        for (int check = 1; check <= CHECKS; ++check) {
            if (!context->clientFileExists("ETBUSY.DEL")) {
                status(context, 2, nullptr);
                clientGone = true;
                break;
            }
            int seconds = check * STEP_MS / 1000;
            status(context, 1, &seconds);
            platform::sleeper().sleepMs(STEP_MS);
        }
        if (!clientGone) {
            logMessagef(context, "TIME-OUT WHILE TRYING TO LOCK INTERFACE");
            logMessagef(context, "Check network connection with ET client!");
            return true;
        }
        int err = 0;
        if (context->files.writeWhole(context->ownLock, "", err)) {
            // Without its own file this side holds nothing; the folder is not used.
            logMessagef(context, "ERROR: Cannot create %s", context->ownLock);
            return true;
        }
        if (!context->clientFileExists("ETBUSY.DEL")) return false;
        // A lock file that stays is met again by the next try.
        static_cast<void>(context->files.remove(context->ownLock, err));
        logMessagef(context, "Locking conflict; retrying...");
    }
    return true;
}

bool TovoETSessionControl::INTERFACE_UNLOCK(ET_ServerContext* context)
{
    if (!context) return false;
    int err = 0;
    // Whether the lock is gone is looked at below.
    static_cast<void>(context->files.remove(context->ownLock, err));
    if (TovoETFolder::present(context->ownLock)) {
        logMessagef(context, "Can't unlock interface");
        logMessagef(context, "Unable to remove %s", context->ownLock);
    }
    return false;
}
