/*
 * Fetches one file over FTP through libcurl into a local file. url() checks the host text and
 * builds the address; Get() opens the local file, sets up the transfer and runs it to its end in
 * the calling thread. Meanwhile libcurl calls writeToFile() and progress(), which share one
 * Transfer with Get(): they count the bytes, note the announced size and flag why they broke off.
 * When the transfer fails, Get() removes the local file and reasonText() turns the result code and
 * those flags into the message.
 */
#include "desk/ui/FtpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ui {

namespace {

bool allOf(const std::string& text, int (*allowed)(int c), const char* extra)
{
    if (text.empty())
        return false;
    // Taken as unsigned char because the ctype functions are undefined for negative values, which
    // a plain char above 127 can give.
    for (unsigned char c : text)
        if (!allowed(c) && !std::strchr(extra, c))
            return false;
    return true;
}

// A port as written after the host: 1 to 65535, digits only.
bool parsePort(const std::string& text, int& port)
{
    // At most five digits, so std::stoi cannot overflow. "99999" still converts and then fails the
    // range test with port already overwritten, so a caller must go by the result.
    if (text.empty() || text.size() > 5 || !allOf(text, std::isdigit, ""))
        return false;
    port = std::stoi(text);
    return port >= 1 && port <= 65535;
}

// The host's name (an IPv6 address keeps its brackets) and port; false for a host text that
// would be more than a host in an address (a user, a path, blanks ...).
bool splitHost(std::string host, int defaultPort, std::string& name, int& port)
{
    while (!host.empty() && std::isspace(static_cast<unsigned char>(host.front())))
        host.erase(0, 1);
    while (!host.empty() && std::isspace(static_cast<unsigned char>(host.back())))
        host.pop_back();
    port = defaultPort;
    std::string rest;
    // "[::1]:2121" gives the name "[::1]" and the rest ":2121". The brackets are needed: a bare
    // "fe80::1" is split at its first colon, and the rest "::1" then fails as a port.
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string::npos || !allOf(host.substr(1, close - 1), std::isxdigit, ":."))
            return false;
        name = host.substr(0, close + 1);
        rest = host.substr(close + 1);
    } else {
        const size_t colon = host.find(':');
        name = host.substr(0, colon);
        rest = colon == std::string::npos ? "" : host.substr(colon);
        if (!allOf(name, std::isalnum, ".-_"))
            return false;
    }
    // The default port is tested too, since it comes from a public member that can hold any int.
    if (rest.empty())
        return port >= 1 && port <= 65535;
    return rest.front() == ':' && parsePort(rest.substr(1), port);
}

// Every byte but the unreserved ones and '/' as %XX.
std::string encodePath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("-._~/", c)) {
            out += static_cast<char>(c);
        } else {
            // The high and the low half of the byte each give one digit: a blank, 0x20, becomes
            // "%20".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// What a running download knows of itself, for the callbacks and the error text.
struct Transfer {
    FILE* file = nullptr;
    long long maxBytes = 0;
    long long received = 0;
    long long announced = 0;   // the size the server gave, 0 when none
    bool tooLarge = false;
    bool writeFailed = false;
    const std::function<void(long long)>* onProgress = nullptr;
    std::chrono::steady_clock::time_point lastProgress;
};

size_t writeToFile(char* data, size_t size, size_t count, void* transfer)
{
    auto* t = static_cast<Transfer*>(transfer);
    const size_t n = size * count;
    // Returning less than was given ends the transfer.
    if (t->received + static_cast<long long>(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    if (std::fwrite(data, 1, n, t->file) != n) {
        // libcurl reports a short return as one and the same write error, so the flags keep a full
        // disk apart from a file that is too large.
        t->writeFailed = true;
        return 0;
    }
    t->received += static_cast<long long>(n);
    return n;
}

int progress(void* transfer, curl_off_t total, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(transfer);
    // The total is 0 while the server has given no size; a size once announced is kept.
    if (total > 0)
        t->announced = total;
    if (t->announced > t->maxBytes) {
        t->tooLarge = true;
        return 1;   // breaks the transfer off
    }
    const auto now = std::chrono::steady_clock::now();
    // At most ten reports a second, however often libcurl calls; an empty onProgress is skipped.
    if (t->onProgress && *t->onProgress && now - t->lastProgress >= std::chrono::milliseconds(100)) {
        t->lastProgress = now;
        (*t->onProgress)(t->received);
    }
    return 0;
}

// A number of bytes for the user: "1234 bytes" or "3.5 MiB".
std::string sizeText(long long bytes)
{
    // The unit changes at 1 MiB: 1048575 is told in bytes, 3670016 as "3.5 MiB".
    char text[48];
    if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%lld bytes", bytes);
    else
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// What went wrong, in the words of the user who then picks the file by hand.
std::string reasonText(CURLcode result, const std::string& detail, const Transfer& t, const std::string& host,
                       const std::string& remote, bool connected, double seconds, const FtpClient& client)
{
    const std::string received = " (" + sizeText(t.received) +
                                 (t.announced > 0 ? " of " + sizeText(t.announced) : std::string()) + " received)";
    // The flags come before the result code: a transfer ended by a callback only carries a general
    // write or abort code, which would fall through to the default text.
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        return "the file " + remote + " is larger than the limit of " + sizeText(t.maxBytes) +
               "; the download was broken off";
    if (t.writeFailed)
        return "the downloaded file cannot be written (is the disk full?)";
    switch (result) {
    // One code stands for three cases: no connection made, the whole time used up, or a stall in
    // between.
    case CURLE_OPERATION_TIMEDOUT:
        if (!connected)
            return "the server " + host + " did not answer within " + std::to_string(client.connectTimeout) +
                   " seconds";
        // The half second allows for the two clocks differing: with a limit of 300, 299.6 seconds
        // count as the limit, while a break after 120 is told as a server that stopped answering.
        if (seconds + 0.5 >= client.timeLimit)
            return "the download took longer than the limit of " + std::to_string(client.timeLimit) +
                   " seconds and was broken off" + received;
        return "the server " + host + " stopped answering; the download was broken off" + received;
    case CURLE_COULDNT_RESOLVE_HOST:
        return "the host name " + host + " is not known";
    case CURLE_COULDNT_CONNECT:
        return "no FTP server answers at " + host;
    case CURLE_LOGIN_DENIED:
    case CURLE_FTP_WEIRD_PASS_REPLY:
        return "the server " + host + " refused the user name or the password";
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_REMOTE_ACCESS_DENIED:
        return "the server " + host + " has no file " + remote + " for this user";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return "the connection to the server " + host + " broke off during the download" + received;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return "the secure connection to the server " + host + " failed (its certificate is not trusted here)";
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
        return "the server " + host + " answered in a way an FTP server does not";
    default:
        return "the download failed: " + detail;
    }
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

} // namespace

std::string FtpClient::url(const std::string& remoteFile) const
{
    std::string name;
    int port = 0;
    if (remoteFile.empty() || !splitHost(Host, Port, name, port))
        return std::string();
    return "ftp://" + name + ":" + std::to_string(port) + "/" + encodePath(remoteFile);
}

bool FtpClient::Get(const std::string& remoteFile, const std::string& localFile, std::string& error) const
{
    error.clear();
    // Checked before the local file is opened: opening with "wb" empties it, so an unusable host
    // or name leaves the old content alone.
    const std::string address = url(remoteFile);
    if (address.empty()) {
        error = remoteFile.empty() ? "no remote file name" : "not a host name: " + Host;
        return false;
    }
    // A static local, so the library is set up once, on the first call, and a failure then holds
    // for later calls too.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    std::unique_ptr<CURL, CurlDeleter> curl(initialised ? curl_easy_init() : nullptr);
    if (!curl) {
        error = "the FTP client cannot start";
        return false;
    }
    Transfer transfer;
    transfer.file = std::fopen(localFile.c_str(), "wb");
    if (!transfer.file) {
        error = "cannot write " + localFile;
        return false;
    }
    // A bound of 0 or less falls back to the default; libcurl itself would take 0 as no limit.
    transfer.maxBytes = maxBytes > 0 ? maxBytes : DEFAULT_MAX_BYTES;
    transfer.onProgress = &onProgress;
    const int limit = timeLimit > 0 ? timeLimit : DEFAULT_TIME_LIMIT;
    char reason[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, Username.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, Password.c_str());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // Keeps libcurl from using signals for its timeouts, which do not suit a program with threads.
    // The option call is variadic, so numbers must be passed as long.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(responseTimeout));
    // Less than one byte a second for stallTimeout seconds ends the transfer with the timeout
    // code.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallTimeout));
    // The whole download, however slowly the bytes trickle in, and its size, whether the
    // server announces it or not.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(limit));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBytes));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, reason);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    // Without this libcurl never calls progress(), as its progress reports are off by default.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    const auto started = std::chrono::steady_clock::now();
    // Blocks until the transfer ends; both callbacks, and with them onProgress, run inside this
    // call.
    const CURLcode result = curl_easy_perform(c);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Closing writes out what is still buffered, so a full disk may show only here. It must also
    // come before the removal below, since Windows does not delete a file that is open this way.
    const bool written = std::fclose(transfer.file) == 0;
    if (result == CURLE_OK && written)
        return true;
    // No part of a file is left for anyone to take for the whole.
    std::remove(localFile.c_str());
    if (result == CURLE_OK) {
        error = "the downloaded file cannot be written (is the disk full?)";
        return false;
    }
    // Stays 0 when no connection came about, which is how reasonText() tells a server that never
    // answered from one that stopped.
    curl_off_t connectTime = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connectTime);
    std::string host;
    int port = 0;
    // The result needs no test: url() has already accepted the same Host and Port.
    splitHost(Host, Port, host, port);
    // The library's own words only where there are none of this program's.
    error = reasonText(result, reason[0] ? reason : curl_easy_strerror(result), transfer,
                       host + ":" + std::to_string(port), remoteFile, connectTime > 0, seconds, *this);
    return false;
}

} // namespace ui
