#include "ui/FtpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ui {

namespace {

bool allOf(const std::string& text, int (*allowed)(int c), const char* extra)
{
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!allowed(c) && !std::strchr(extra, c))
            return false;
    return true;
}

// A port as written after the host: 1 to 65535, digits only.
bool parsePort(const std::string& text, int& port)
{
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
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

size_t writeToFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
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
    const std::string address = url(remoteFile);
    if (address.empty()) {
        error = remoteFile.empty() ? "no remote file name" : "not a host name: " + Host;
        return false;
    }
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    std::unique_ptr<CURL, CurlDeleter> curl(initialised ? curl_easy_init() : nullptr);
    if (!curl) {
        error = "the FTP client cannot start";
        return false;
    }
    FILE* file = std::fopen(localFile.c_str(), "wb");
    if (!file) {
        error = "cannot write " + localFile;
        return false;
    }
    char reason[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, Username.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, Password.c_str());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(responseTimeout));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallTimeout));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, reason);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, file);
    const CURLcode result = curl_easy_perform(c);
    const bool written = std::fclose(file) == 0;
    if (result != CURLE_OK) {
        error = reason[0] ? reason : curl_easy_strerror(result);
        return false;
    }
    if (!written) {
        error = "cannot write " + localFile;
        return false;
    }
    return true;
}

} // namespace ui
