/*
 * Serves one fixed reply over a loopback socket from a background thread. The constructor binds
 * and listens before it starts the thread, so a client may connect as soon as the object exists.
 * The thread polls for connections, counts each one, then either replies and closes it or keeps it
 * open in silence. The count and the end of serving are published under a mutex, which lets a test
 * wait for a connection to arrive. The destructor stops and joins the thread before it closes the
 * listening socket.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

// A one-document HTTP server on 127.0.0.1 (a free port), for tests. Every request gets the same
// answer; with `answer` false it accepts connections and never replies (to test timeouts).
// Lives at most `lifetime`, then stops by itself.
class TinyHttpServer {
public:
    explicit TinyHttpServer(std::string body, int status = 200, bool answer = true,
                            std::chrono::seconds lifetime = std::chrono::seconds(20))
        : _body(std::move(body)), _status(status), _answer(answer) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_fd < 0) throw std::runtime_error("socket");
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one; getsockname below reads back which it was.
        addr.sin_port = 0;
        if (::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_fd, 8) != 0)
            throw std::runtime_error("bind/listen");
        socklen_t len = sizeof addr;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        const auto until = std::chrono::steady_clock::now() + lifetime;
        // Started last, when the socket and the members the thread uses are ready.
        _thread = std::thread([this, until] { Serve(until); });
    }
    // Can take a moment: the thread notices the flag after a poll of up to 50 ms, or after waiting
    // up to a second for a request to be sent.
    ~TinyHttpServer() {
        _stop = true;
        _thread.join();
        ::close(_fd);
    }
    std::string Url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    // Counts accepted connections, whether or not a request was read from them.
    int requests() const { return _requests; }
    // Blocks until `count` connections in all have come in (at most the server's lifetime).
    void WaitForRequests(int count) {
        std::unique_lock lock(_mutex);
        // Also returns when serving has ended with fewer connections than asked for, so a waiting
        // test cannot hang; the return does not tell the two apart.
        _arrived.wait(lock, [this, count] { return _requests >= count || _ended; });
    }

private:
    void Serve(std::chrono::steady_clock::time_point until) {
        std::vector<int> held;  // connections left unanswered
        while (!_stop && std::chrono::steady_clock::now() < until) {
            pollfd p{_fd, POLLIN, 0};
            // The short timeout brings the loop back to check the stop flag and the deadline when
            // nobody connects.
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(_fd, nullptr, nullptr);
            if (c < 0) continue;
            {
                // The counter is atomic, but it still changes under the mutex: otherwise a waiter
                // could test it, miss this notification and then sleep.
                std::lock_guard lock(_mutex);
                ++_requests;
            }
            _arrived.notify_all();
            if (!_answer) {
                // Kept open until serving ends, since closing it would give the client an answer
                // of sorts at once.
                held.push_back(c);
                continue;
            }
            char buf[4096];
            pollfd q{c, POLLIN, 0};
            // The content is ignored. It is read because closing a socket with unread data can
            // reset the connection and lose the reply.
            if (::poll(&q, 1, 1000) > 0) (void)::recv(c, buf, sizeof buf, 0);
            // With status 404 and body {} this gives "HTTP/1.1 404 Error" and a length of 2.
            const std::string reply =
                "HTTP/1.1 " + std::to_string(_status) + (_status == 200 ? " OK" : " Error") +
                "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(_body.size()) +
                "\r\nConnection: close\r\n\r\n" + _body;
            (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
        for (int c : held) ::close(c);
        {
            // Wakes waiters for the last time, as no more connections will be counted.
            std::lock_guard lock(_mutex);
            _ended = true;
        }
        _arrived.notify_all();
    }

    std::string _body;
    int _status;
    bool _answer;
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _requests{0};
    std::mutex _mutex;
    std::condition_variable _arrived;
    // Guarded by _mutex, unlike the atomics above.
    bool _ended = false;
    std::thread _thread;
};
