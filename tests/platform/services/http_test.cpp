/*
 * Runs Http against a small server inside the test process and against local files. Http hands
 * back an operation at once; the test polls it with WaitDone and then reads status, error and
 * body. The server answers by path, with routes for a normal reply, oversized bodies, a stall and
 * a redirect to a file. Each connection has its own thread, so a stalled one does not hold up the
 * others, and the server's destructor wakes and joins them all.
 */
#include "platform/services/http.h"
#include "platform/store/temp_folder.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::Http;
using platform::HttpOperation;
using platform::HttpOptions;

namespace {

// A tiny HTTP/1.1 server on 127.0.0.1 with a few fixed routes, one thread per connection.
class LoopbackServer {
public:
    LoopbackServer() {
        listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so test runs do not collide; getsockname
        // reads the choice back below.
        addr.sin_port = 0;
        bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_fd_, 16);
        socklen_t len = sizeof addr;
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, because the thread uses the listening socket. Clients that connect earlier
        // wait in the listen queue.
        acceptor_ = std::thread([this] { Accept(); });
    }

    // The order matters. The flag is set under the mutex and the stalled handlers are woken first;
    // then the acceptor is stopped and joined. Only after that can clients_ no longer grow, so the
    // loop over it is free of races.
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // Makes an accept4 that is already blocked return with an error, which ends the acceptor
        // loop; closing the descriptor alone need not wake it.
        shutdown(listen_fd_, SHUT_RDWR);
        close(listen_fd_);
        acceptor_.join();
        for (auto& t : clients_) t.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void Accept() {
        for (;;) {
            const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            // Covers both the check of stopping_ and the new entry in clients_, so no handler is
            // added once the destructor's flag has been seen.
            std::lock_guard lock(mutex_);
            if (stopping_) {
                close(fd);
                return;
            }
            clients_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    static void Send(int fd, const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that has hung up, as after a cancel, into an error return instead of a signal that
            // would end the test process.
            const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }

    void Serve(int fd) {
        std::string request;
        char buf[1024];
        // Reads up to the blank line that ends the headers, which may take several recv calls.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        // The path lies between the first two spaces. In "GET /text HTTP/1.1" start is 4 and the
        // next space is at 9, so five characters are taken. For an empty request npos + 1 wraps to
        // 0, the path is empty and the 404 route answers.
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);

        if (path == "/text") {
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 19\r\nConnection: close\r\n\r\nhello from loopback");
        } else if (path == "/big") {
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1048576\r\nConnection: close\r\n\r\n" +
                         std::string(1 << 20, 'x'));
        } else if (path == "/big-unsized") {  // no length: only the running count can stop it
            Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(1 << 20, 'y'));
        } else if (path == "/slow") {  // promises a body and never sends it
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n");
            std::unique_lock lock(mutex_);
            // Waiting releases the mutex, so the acceptor and other handlers go on meanwhile. The
            // destructor's notify ends the wait early.
            wake_.wait_for(lock, std::chrono::seconds(30), [this] { return stopping_; });
        } else if (path == "/to-file") {
            Send(fd, "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n"
                     "Connection: close\r\n\r\n");
        } else {
            Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        }
        close(fd);
    }

    int listen_fd_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> clients_;
    // Guards stopping_ and clients_; the stalled route also waits on it.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

// Polls like the frame loop does; the long limit only guards against a hang.
bool WaitDone(const HttpOperation& op) {
    // Shorter than the 30 seconds the stalled route holds on, so an operation that ignores its
    // timeout or a cancel is reported as not done.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!op.isDone()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }
    std::string FileUrl(const std::string& name, const std::string& contents) {
        // The temporary stream closes here, so the file is complete before its address is used.
        std::ofstream(dir_ / name, std::ios::binary) << contents;
        return "file://" + (dir_ / name).string();
    }

    LoopbackServer server_;
    ostrak_test::TempFolder folder_{"ostrak-http"};
    const fs::path dir_ = folder_.path();
};

TEST_F(HttpTest, text_arrives_from_a_loopback_server) {
    auto op = Http::GetText(server_.Url("/text"));
    // The worker may already be done on a quick loopback; what must never show is part of the body.
    const std::string early = op->text();
    EXPECT_TRUE(early.empty() || early == "hello from loopback") << early;
    ASSERT_TRUE(WaitDone(*op));
    EXPECT_EQ(op->error(), "");
    EXPECT_EQ(op->status(), 200);
    EXPECT_EQ(op->text(), "hello from loopback");
}

TEST_F(HttpTest, bytes_arrive_from_a_file_address) {
    // The explicit length keeps the zero byte and what follows it; without it the string would
    // stop at that zero.
    const std::string contents("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    auto op = Http::GetBytes(FileUrl("icon.png", contents));
    ASSERT_TRUE(WaitDone(*op));
    EXPECT_EQ(op->error(), "");
    EXPECT_EQ(op->bytes(), std::vector<unsigned char>(contents.begin(), contents.end()));
}

TEST_F(HttpTest, failures_come_back_as_error_text) {
    struct Case {
        std::string url;
        // An empty fragment matches any text, so for those cases only the check for a non-empty
        // error counts.
        std::string error_fragment;
    };
    const std::vector<Case> cases = {
        {server_.Url("/missing"), "HTTP 404"},
        {server_.Url("/to-file"), ""},  // a server may not send us to a local file
        {"file://" + (dir_ / "absent.xml").string(), ""},
        {"ftp://127.0.0.1/x", "unsupported"},
        {"javascript:alert(1)", "unsupported"},
        {"http://127.0.0.1:1/closed", ""},
    };
    for (const auto& c : cases) {
        auto op = Http::GetText(c.url);
        ASSERT_TRUE(WaitDone(*op)) << c.url;
        EXPECT_NE(op->error(), "") << c.url;
        EXPECT_NE(op->error().find(c.error_fragment), std::string::npos) << c.url << ": " << op->error();
        EXPECT_EQ(op->text(), "") << c.url;
    }
}

TEST_F(HttpTest, a_body_over_the_size_cap_is_refused) {
    HttpOptions small;
    small.max_bytes = 1000;
    // One body announces its length, one does not, and one comes from a file; the cap of 1000 has
    // to hold for all three.
    const std::vector<std::string> urls = {server_.Url("/big"), server_.Url("/big-unsized"),
                                           FileUrl("big.bin", std::string(5000, 'z'))};
    for (const auto& url : urls) {
        auto op = Http::GetBytes(url, small);
        ASSERT_TRUE(WaitDone(*op)) << url;
        EXPECT_NE(op->error().find("larger than 1000 bytes"), std::string::npos) << url << ": " << op->error();
        EXPECT_TRUE(op->bytes().empty()) << url;
    }
    // The same route with default options passes, so the refusals above came from the small cap
    // and not from the route.
    auto whole = Http::GetBytes(server_.Url("/big"));
    ASSERT_TRUE(WaitDone(*whole));
    EXPECT_EQ(whole->bytes().size(), 1u << 20);
}

TEST_F(HttpTest, a_stalled_server_ends_in_a_timeout_error) {
    HttpOptions quick;
    // Far below the time the route stalls, so the client's own limit has to end the transfer.
    quick.timeout_ms = 300;
    auto op = Http::GetText(server_.Url("/slow"), quick);
    ASSERT_TRUE(WaitDone(*op));
    EXPECT_NE(op->error().find("timed out"), std::string::npos) << op->error();
}

TEST_F(HttpTest, a_cancelled_transfer_ends_as_cancelled) {
    auto op = Http::GetText(server_.Url("/slow"));
    // Gives the transfer time to get under way, so that the cancel is likely to meet a running
    // request and not one about to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    op->Cancel();
    ASSERT_TRUE(WaitDone(*op));
    EXPECT_EQ(op->error(), "cancelled");
}

TEST_F(HttpTest, many_requests_run_side_by_side) {
    // Left open on purpose: if requests ran one after another, the eight below would be stuck
    // behind it.
    auto stalled = Http::GetText(server_.Url("/slow"));
    std::vector<std::shared_ptr<HttpOperation>> ops;
    for (int i = 0; i < 8; ++i) ops.push_back(Http::GetText(server_.Url("/text")));
    for (auto& op : ops) {
        ASSERT_TRUE(WaitDone(*op));
        EXPECT_EQ(op->text(), "hello from loopback");
    }
    EXPECT_FALSE(stalled->isDone());
    // Ends the stalled request now, so that the test does not have to sit out a timeout.
    stalled->Cancel();
    ASSERT_TRUE(WaitDone(*stalled));
}

}  // namespace
