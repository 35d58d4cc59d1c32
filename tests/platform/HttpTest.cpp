// What the end-to-end tests do not show of HttpGet: raw bytes whatever the status, and the
// limits that keep a hostile server or page from hanging the program or filling its memory.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "SimFixture.h"
#include "platform/Http.h"

namespace {

using platform::HttpGet;

TEST(HttpGet, ReturnsTheRawBodyWhateverTheStatus) {
    SimFixture sim;
    // Code page 936 bytes and a zero byte come back untouched: decoding is not done here.
    sim.Server().SetPage("/odd/blog", std::string("<html>空间\0tail", 17));
    EXPECT_EQ(HttpGet("http://hi.baidu.com/odd/blog"),
              std::string("<html>\xBF\xD5\xBC\xE4\0tail", 15));
    sim.Server().SetPage("/odd/empty", "");
    EXPECT_EQ(HttpGet("http://hi.baidu.com/odd/empty"), "");
    sim.SetFault("/jiaoliao/profile", "status404");
    const auto error = HttpGet("http://hi.baidu.com/jiaoliao/profile");
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());
}

TEST(HttpGet, FailsOnAnAddressItCannotRequest) {
    EXPECT_FALSE(HttpGet("").has_value());
    EXPECT_FALSE(HttpGet("not an address").has_value());
    // A page must not be able to point the program at local files.
    EXPECT_FALSE(HttpGet("file:///etc/hostname").has_value());
}

TEST(HttpGet, AnEndlessBodyFailsInsteadOfFillingMemory) {
    SimFixture sim;
    sim.Server().SetPage("/odd/blog", std::string(65u << 20, 'x'));
    EXPECT_FALSE(HttpGet("http://hi.baidu.com/odd/blog").has_value());
}

// Answers one request on a loopback port with "ok" and keeps what the client sent.
class OneAnswerServer {
public:
    OneAnswerServer() : listener_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        listen(listener_, 1);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~OneAnswerServer() {
        thread_.join();
        close(listener_);
    }

    int Port() const { return port_; }
    // Complete once the answer has been read by the client.
    const std::string& Received() const { return received_; }

private:
    void Serve() {
        const int connection = accept(listener_, nullptr, nullptr);
        char buffer[4096];
        while (received_.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                break;
            }
            received_.append(buffer, static_cast<std::size_t>(got));
        }
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        send(connection, answer.data(), answer.size(), 0);
        close(connection);
    }

    int listener_;
    int port_ = 0;
    std::thread thread_;
    std::string received_;
};

TEST(HttpGet, SendsNoUserNameOrPasswordWrittenInTheAddress) {
    const char* proxy = std::getenv("http_proxy");
    const std::string savedProxy = proxy ? proxy : "";
    unsetenv("http_proxy");
    std::string received;
    {
        OneAnswerServer server;
        EXPECT_EQ(HttpGet("http://user:secret@127.0.0.1:" + std::to_string(server.Port()) +
                          "/songs/a.mp3"),
                  "ok");
        received = server.Received();
    }
    if (proxy != nullptr) {
        setenv("http_proxy", savedProxy.c_str(), 1);
    }
    EXPECT_EQ(received.find("Authorization"), std::string::npos) << received;
    EXPECT_EQ(received.find("secret"), std::string::npos) << received;
    EXPECT_EQ(received.find("user"), std::string::npos) << received;
    EXPECT_EQ(received.rfind("GET /songs/a.mp3 HTTP/1.1\r\n", 0), 0u) << received;
}

// Takes a quarter of a minute, so it runs only when asked for with PAGEWREN_SLOW_TESTS=1.
TEST(HttpGet, GivesUpOnAServerThatStalls) {
    if (std::getenv("PAGEWREN_SLOW_TESTS") == nullptr) {
        GTEST_SKIP() << "set PAGEWREN_SLOW_TESTS=1 to wait out the stall limit";
    }
    SimFixture sim;
    sim.SetFault("/jiaoliao/blog", "stall");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(HttpGet("http://hi.baidu.com/jiaoliao/blog").has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(45));
}

}  // namespace
