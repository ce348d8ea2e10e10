// The address the FTP client fetches from: the host's port or 21, and nothing from the host
// or the file name setting that could make the address name another user, host or path.
#include "desk/ui/FtpClient.h"

#include <gtest/gtest.h>

namespace {

TEST(FtpClientTest, TheAddressHoldsTheHostPortAndEncodedFileOnly)
{
    struct Case {
        const char* host;
        const char* remote;
        const char* url;   // "" for none
    };
    const Case cases[] = {
        {"ftp.example.org", "fromHV.tovo", "ftp://ftp.example.org:21/fromHV.tovo"},
        {" ftp.example.org:2121 ", "in/fromHV.tovo", "ftp://ftp.example.org:2121/in/fromHV.tovo"},
        {"[::1]:2121", "a.tovo", "ftp://[::1]:2121/a.tovo"},
        {"127.0.0.1", "my file#1?.tovo", "ftp://127.0.0.1:21/my%20file%231%3F.tovo"},
        {"127.0.0.1", "\xe9t\xe9.tovo", "ftp://127.0.0.1:21/%E9t%E9.tovo"},
        {"user@ftp.example.org", "a.tovo", ""},
        {"ftp.example.org/other", "a.tovo", ""},
        {"ftp.example.org:21:22", "a.tovo", ""},
        {"ftp.example.org:0", "a.tovo", ""},
        {"ftp.example.org:65536", "a.tovo", ""},
        {"[::1", "a.tovo", ""},
        {"", "a.tovo", ""},
        {"ftp.example.org", "", ""},
    };
    for (const Case& c : cases) {
        ui::FtpClient client;
        client.Host = c.host;
        EXPECT_EQ(client.url(c.remote), c.url) << c.host << " " << c.remote;
    }
}

} // namespace
