#pragma once
// Turns a user class into the 256 rights that the session start hands to the program:
// entries 0 to 254 are the class's rights for the installation's kind of database (central,
// ice rink, no role without or with a home rink); entry 255 is the session start's (class 1).
class TovoClientSession;
class TovoConfig;
class TovoSessionControl;

constexpr int TOVO_ACCESS_RIGHTS = 256;
// The class of the timing link's own account: no rights at all.
constexpr int TOVO_CLASS_ETLINK = -1;
// The class before the first login.
constexpr int TOVO_CLASS_NONE = 999;

// Error code when the installation's database role selects no rights array.
constexpr int TOVO_ERR_ACCESS_ROLE = 1050;

class TovoAccessControl {
public:
    explicit TovoAccessControl(TovoSessionControl* owner = nullptr) : owner(owner) {}
    virtual ~TovoAccessControl() = default;
    TovoAccessControl(const TovoAccessControl&) = delete;
    TovoAccessControl& operator=(const TovoAccessControl&) = delete;

    // Slot 0: the 256 rights of the current class into rights (all false first). True when
    // the class or the installation record cannot be read (err from the class read).
    [[nodiscard]] virtual bool getAccess(bool* rights, int& err);
    // Makes classNr the current class, then getAccess.
    [[nodiscard]] bool getUserClassAccess(int classNr, bool* rights, int& err);

    // ---- fields, in order ----
    TovoClientSession* session = nullptr;
    TovoConfig* configuration = nullptr;
    TovoSessionControl* owner;
    int currentClass = TOVO_CLASS_NONE;
};
