#pragma once
// A database of the test's own on the private server, made ready for the desktop program:
// the complete schema, TovoCore.ini in the test's root pointing at it, user class 1 with
// every right (the initial user admin/admin is made by the first session start) and the
// kernel's identity (central by default; an ice rink with the own rink's record ID).
#include "db/TovoClientSession.h"
#include "db/TovoCoreIni.h"
#include "db/TovoKernel.h"
#include "db/TovoSessionGeneralInterface.h"
#include "db/TovoTableManager.h"
#include "db/TovoUsrClsSessionControl.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace shelltest {

class ShellDatabase {
public:
    // root: the test's installation root (its bin gets TovoCore.ini).
    ShellDatabase(const std::string& root, const std::string& tag, int role = 2, int64_t ownRink = 0) : db(tag)
    {
        db.createSchema();
        tovotest::writeFile(root + "/bin/TovoCore.ini", db.iniText());
        TovoConnectionSettings settings;
        TovoCoreIni::read(settings);
        int err = -1;
        TovoClientSession session(nullptr, &settings, err, false);
        EXPECT_EQ(err, 0);
        TovoUsrClsSessionControl classes;
        classes.session = &session;
        classes.tableManager->setSession(&session);
        UsrClsDataRec record;
        classes.initNewDataRec(&record, TOVO_RECORD_TAG_USERCLASS);
        record.classNr = 1;
        std::strcpy(record.description, "Administrator");
        for (auto& kind : record.rights)
            for (bool& right : kind)
                right = true;
        record.checksum = TovoUsrClsSessionControl::calcGUIChecksum(&record);
        char handle[TOVO_HANDLE_SIZE] = {};
        EXPECT_FALSE(classes.createNewRecord(handle, &record, 0, err)) << err;
        EXPECT_FALSE(setKernelIdentity(&session, 2026, role, 3, ownRink));
        kernelSessionClosed(&session);
    }

    // TovoCore.ini of the root pointing at the same server with other settings.
    static void writeIni(const std::string& root, const std::string& text)
    {
        tovotest::writeFile(root + "/bin/TovoCore.ini", text);
    }

    tovotest::TestDatabase db;
};

} // namespace shelltest
