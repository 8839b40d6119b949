#pragma once
// HTTP GET on a worker thread; results are picked up on the main thread by polling isDone().
//   auto op = Http::GetText(url);
//   co_await op;  // a routine waits on it like any AsyncOperation
//   if (op->error().empty()) Use(op->text());
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.h"

namespace platform {

/// Limits for one request.
struct HttpOptions {
    long connect_timeout_ms = 10000;       ///< connecting, including name lookup, in ms
    long timeout_ms = 30000;               ///< the whole transfer, in ms
    std::size_t max_bytes = 16u << 20;     ///< largest body accepted, in bytes (after decompression)
    bool https_only = false;               ///< refuse any other scheme, for the address and every redirect
    std::string ca_file;                   ///< certificates trusted instead of the system's (tests); empty: the system's
};

/// One GET. Read its results on the main thread once isDone() has returned true.
class HttpOperation : public AsyncOperation {
public:
    /// True once the transfer ended (success, failure or cancel); hands the results over.
    bool isDone() const override;
    /// The body as text (GetText), once done.
    const std::string& text() const;
    /// The body as bytes (GetBytes), once done.
    const std::vector<unsigned char>& bytes() const;
    /// Empty on success, else what went wrong (transport error, HTTP status, size cap, cancel).
    const std::string& error() const;
    /// HTTP status code (0 for file addresses and failed connections), once done.
    long status() const;
    /// The address asked for.
    const std::string& url() const { return url_; }
    /// Asks the worker to abandon the transfer; it then ends with the error "cancelled".
    void Cancel() { cancelled_ = true; }

    /// Results as the worker leaves them; written only before done_ is set.
    struct Result {
        std::string body;   ///< raw body
        std::string error;  ///< empty on success
        long status = 0;    ///< HTTP status
    };

    HttpOperation(std::string url, bool as_bytes, HttpOptions options);
    /// Worker side: stores the result and marks the operation done.
    void Finish(Result result);
    /// Worker side: true once Cancel was called.
    bool cancelled() const { return cancelled_; }
    /// Worker side: the limits asked for.
    const HttpOptions& options() const { return options_; }

private:
    void Collect() const;

    std::string url_;
    bool as_bytes_ = false;
    HttpOptions options_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
    Result staged_;                                ///< worker's, until done_
    mutable bool collected_ = false;               ///< main thread's from here on
    mutable std::string text_;
    mutable std::vector<unsigned char> bytes_;
    mutable std::string error_;
    mutable long status_ = 0;
};

class Http {
public:
    /// Starts a GET whose body is wanted as text.
    static std::shared_ptr<HttpOperation> GetText(std::string_view url, const HttpOptions& options = {});
    /// Starts a GET whose body is wanted as bytes (images).
    static std::shared_ptr<HttpOperation> GetBytes(std::string_view url, const HttpOptions& options = {});
    /// True for http, https and file addresses without blanks or control characters.
    static bool IsFetchableURL(std::string_view url);
    /// True for an https address without blanks or control characters.
    static bool IsHttpsURL(std::string_view url);
};

}  // namespace platform
