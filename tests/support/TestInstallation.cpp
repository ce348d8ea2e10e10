#include "support/TestInstallation.h"

#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoTableManager.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace tovotest {

std::unique_ptr<TovoClientSession> openSession(int& err, bool temporary)
{
    TovoConnectionSettings settings;
    TovoCoreIni::read(settings);
    err = -1;
    return std::make_unique<TovoClientSession>(nullptr, &settings, err, temporary);
}

bool makeInstallation(int role, uint32_t node, int64_t rink)
{
    int err = -1;
    auto session = openSession(err);
    if (err != 0) return false;
    bool ok = !setKernelIdentity(session.get(), 2026, role, node, rink);
    TovoUsrClsSessionControl classes;
    classes.session = session.get();
    classes.tableManager->setSession(session.get());
    UsrClsDataRec admin = classRecord(1, "Administrators");
    char handle[TOVO_HANDLE_SIZE] = {};
    ok = ok && !classes.createNewRecord(handle, &admin, 0, err);
    kernelSessionClosed(session.get());
    return ok;
}

UserDataRec userRecord(const char* name, const char* password, int userClass)
{
    UserDataRec r;
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.name, name, sizeof r.name - 1);
    std::strncpy(r.password, password, sizeof r.password - 1);
    std::strcpy(r.fullName, "Full Name");
    r.userClass = userClass;
    r.passwordChanged = true;
    r.checksum = TovoUserSessionControl::calcGUIChecksum(&r);
    return r;
}

UsrClsDataRec classRecord(int number, const char* description, bool everyRight)
{
    UsrClsDataRec r;
    TovoUsrClsSessionControl().initNewDataRec(&r, TOVO_RECORD_TAG_USERCLASS);
    r.classNr = number;
    std::strncpy(r.description, description, sizeof r.description - 1);
    if (everyRight)
        for (auto& kind : r.rights)
            for (bool& right : kind) right = true;
    r.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&r);
    return r;
}

int freeLoopbackPort()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

} // namespace tovotest
