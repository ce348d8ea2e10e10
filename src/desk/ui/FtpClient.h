#pragma once
// The FTP client with which the desktop fetches a transfer file from another node, on
// libcurl. The host may carry ":port" (21 without); the login uses the user name and the
// password, which is never logged, shown or put into the address. TLS is asked for and used
// whenever the server offers it (its certificate checked as for any TLS peer); a server
// without TLS is spoken to in plain FTP. Every step is bounded in time, so a server that
// stops answering ends the download with an error.
//
// A download is bounded as a whole too: a file larger than maxBytes (transfer files are
// megabytes; 256 MiB unless the installation sets another bound) or a transfer that takes
// longer than timeLimit seconds is broken off with an error that says so, and the local file
// is removed. Every failure is told in words for the user who then picks the file by hand.
#include <functional>
#include <string>

namespace ui {

class FtpClient {
public:
    static constexpr long long DEFAULT_MAX_BYTES = 256LL * 1024 * 1024;
    static constexpr int DEFAULT_TIME_LIMIT = 300;

    std::string Host;       // "name", "name:port", "[v6 address]" or "[v6 address]:port"
    std::string Username;
    std::string Password;
    int Port = 21;          // used when Host carries no port of its own

    // Seconds: to connect, for each answer of the server, and without any data moving.
    int connectTimeout = 20;
    int responseTimeout = 30;
    int stallTimeout = 60;
    // The largest file taken, in bytes, and the seconds the whole download may take.
    long long maxBytes = DEFAULT_MAX_BYTES;
    int timeLimit = DEFAULT_TIME_LIMIT;
    // Called now and then while the download runs, with the bytes received so far (the
    // window repaints itself there).
    std::function<void(long long received)> onProgress;

    // Fetches remoteFile (a path on the server, '/' between folders) into localFile,
    // replacing what it held. False on failure, with the reason in error (never the
    // password); localFile is then removed.
    bool Get(const std::string& remoteFile, const std::string& localFile, std::string& error) const;

    // The address of remoteFile on the host ("ftp://host:port/path", the path's bytes
    // percent-encoded), or "" when the host or the file name is not a usable one.
    std::string url(const std::string& remoteFile) const;
};

} // namespace ui
