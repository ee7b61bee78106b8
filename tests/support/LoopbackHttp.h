#pragma once
// A real HTTP server on 127.0.0.1 for tests, on its own thread. Header-only so
// only the test programs that speak HTTP link cpp-httplib.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace support {

class LoopbackHttp {
public:
    /// `routes` registers the handlers before the server starts listening.
    explicit LoopbackHttp(const std::function<void(httplib::Server&)>& routes) {
        routes(server_);
        // One request a connection, so stopping never waits out a kept-alive one.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Without a port the wait below would never end.
        if (port_ <= 0) throw std::runtime_error("LoopbackHttp: cannot bind a port on 127.0.0.1");
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            stopped_ = true;
        });
        while (!server_.is_running() && !stopped_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackHttp() {
        server_.stop();
        thread_.join();
    }
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::atomic<bool> stopped_{false};
    std::thread thread_;
};

}  // namespace support
