#pragma once
// What the tests of the competitor and drawing files share: the master data the files name
// (two categories, two clubs, six persons of which one is deactivated and one suspended at
// the own rink), competitions with their distances and groups made in a line, the stored
// competitors of a competition as text, the fixture files, and a loopback listener that tells
// whether anybody came to fetch a file's external entity.
#include "HeatsTestSupport.h"
#include "support/TestData.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace filestest {

using heatstest::Rows;

class FileExchangeTest : public heatstest::HeatsTest {
protected:
    void SetUp() override
    {
        HeatsTest::SetUp();
        db.exec("INSERT INTO tbllbcategories (lbcID, lbcCategoryCode) VALUES (61, 'SA'), (62, 'JB')");
        tovotest::TestData(db).add(
            {tovotest::ClubRow(71).number(5).code("ALK"), tovotest::ClubRow(72).number(6).code("GRO")});
        anna = person("AB12345", "Anna", "Berg", "prsLBCategoryID = 61, prsClubID = 71, prsLBClass = 2");
        bo = person("CD23456", "Bo", "Ek", "prsLBCategoryID = 62, prsClubID = 72, prsLBClass = 1");
        person("EF34567", "Cas", "Dijk", "prsLBCategoryID = 61, prsDeleted = 1");
        person("GH45678", "Dirk", "Vos",
               std::string("prsLBCategoryID = 61, prsSuspendedUntil = 999999, prsIceRinkID = ") + comptest::RINK_HEE);
        eva = person("IJ56789", "Eva", "Smit", "prsLBCategoryID = 61");
        finn = person("KL67890", "Finn", "Kok", "prsLBCategoryID = 62, prsClubID = 72, prsLBClass = 1");
    }

    // Makes the competition the current one of distance() and group(); its handle.
    std::string useCompetition(const std::string& handle)
    {
        competition = handle;
        return handle;
    }
    // Two distances and the groups 1 ("S*" over both) and 2 ("J*" over the first) of the
    // current competition; the distances.
    std::vector<std::string> distancesAndGroups()
    {
        std::vector<std::string> d = {distance(1, 500), distance(2, 1000)};
        groupWithMask(1, "S*", d);
        groupWithMask(2, "J*", {d[0]});
        return d;
    }
    std::string groupWithMask(int number, const std::string& mask, const std::vector<std::string>& distances)
    {
        std::string id = group(number, distances);
        db.exec("UPDATE tbllbcompgroups SET grpSelCategoryMask = '" + mask + "' WHERE grpID = " + id);
        return id;
    }

    // The competitors of the competition by start number: start, reference number, group
    // number, category code, club code, class, draw group, draw rankings, trigger count.
    Rows stored(const std::string& of)
    {
        return db.rows("SELECT CONCAT_WS('|', cptStartNumber, IFNULL(prsNatRefNr, ''), IFNULL(grpGroupNr, ''), "
                       "IFNULL(lbcCategoryCode, ''), IFNULL(clbClubCode, ''), cptClass, IFNULL(cptDrawGroup, ''), "
                       "IFNULL(cptDrawRankings, ''), cptTriggerCount) FROM tbllbcompetitors LEFT JOIN tblpersons ON cptPersonID = "
                       "prsID LEFT JOIN tbllbcompgroups ON cptGroupID = grpID LEFT JOIN tbllbcategories ON "
                       "cptCategoryID = lbcID LEFT JOIN tblclubs ON cptClubID = clbID WHERE cptCompetitionID = " +
                       of + " ORDER BY cptStartNumber, cptID");
    }

    // The text and XML export of a file kind refuse a folder that is not there (14); when they
    // cannot read their rows (the table away: 5) an older file stays as it was.
    using Export = std::function<bool(char* path, int& err)>;
    void expectExportsRefuse(const Export& text, const Export& xml, const std::string& table)
    {
        char nowhere[] = "/nonexistent-folder/export";
        int err = -1;
        for (const Export* write : {&text, &xml}) {
            EXPECT_TRUE((*write)(nowhere, err));
            EXPECT_EQ(err, 14);
        }
        std::string older = files.file("older");
        tovotest::writeFile(older, "older");
        {
            Away gone(db, table);
            for (const Export* write : {&text, &xml}) {
                EXPECT_TRUE((*write)(older.data(), err));
                EXPECT_EQ(err, 5);
            }
        }
        EXPECT_EQ(tovotest::readFile(older), "older");
    }

    static std::string fixture(const std::string& name) { return std::string(TOVO_FIXTURES_DIR) + "/" + name; }

    tovotest::TempDir files;
    std::string anna, bo, eva, finn;
};

// A TCP socket on the loopback address that nobody should come to: an external entity of a
// file names it, and visited() tells whether a parser tried to fetch it.
class LoopbackListener {
public:
    LoopbackListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), size), 0);
        EXPECT_EQ(::listen(fd_, 4), 0);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~LoopbackListener() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/entity"; }
    bool visited() const
    {
        int peer = ::accept(fd_, nullptr, nullptr);
        if (peer >= 0) ::close(peer);
        return peer >= 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace filestest
