/*
 * Runs transfers with libcurl on one background thread and hands their results to a polling
 * caller. Get checks the address and queues an HttpOperation with the Worker; Run takes the queue,
 * Start turns each entry into a Transfer, the curl callbacks fill it, and End passes the outcome
 * to Finish. From there done_ is the handover point: before it is set the worker owns staged_,
 * afterwards Collect moves the contents out for the accessors. mutex_ guards queue_ and stopping_,
 * while active_ needs no lock because one thread uses it.
 */
#include "platform/services/http.h"

#include <curl/curl.h>

#include "platform/services/url_text.h"

#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace platform {

HttpOperation::HttpOperation(std::string url, bool as_bytes, HttpOptions options)
    : url_(std::move(url)), as_bytes_(as_bytes), options_(options) {}

// The result must be stored before done_ is set: the release store pairs with the acquire loads in
// isDone and Collect, so a reader that sees true also sees the complete result. Call it once per
// operation.
void HttpOperation::Finish(Result result) {
    staged_ = std::move(result);
    done_.store(true, std::memory_order_release);
}

bool HttpOperation::isDone() const {
    if (!done_.load(std::memory_order_acquire)) return false;
    Collect();
    return true;
}

void HttpOperation::Collect() const {
    // Runs its body once. Before the transfer has ended the accessors just return their empty
    // defaults, and later calls keep what was collected, so references handed out stay valid as
    // long as the operation lives.
    if (collected_ || !done_.load(std::memory_order_acquire)) return;
    // The worker no longer touches staged_ once done_ is set, so it is ours to move from.
    auto& staged = const_cast<Result&>(staged_);
    // On an error the body is dropped, so text() and bytes() are both empty whenever error() is
    // not.
    if (staged.error.empty()) {
        if (as_bytes_) {
            bytes_.assign(staged.body.begin(), staged.body.end());
        } else {
            text_ = std::move(staged.body);
        }
    }
    error_ = std::move(staged.error);
    status_ = staged.status;
    staged.body = {};
    collected_ = true;
}

const std::string& HttpOperation::text() const {
    Collect();
    return text_;
}

const std::vector<unsigned char>& HttpOperation::bytes() const {
    Collect();
    return bytes_;
}

const std::string& HttpOperation::error() const {
    Collect();
    return error_;
}

long HttpOperation::status() const {
    Collect();
    return status_;
}

namespace {

// One transfer in flight: the easy handle's buffers live here.
struct Transfer {
    // Shared ownership keeps the operation alive until End, even if the caller has let go of its
    // own pointer.
    std::shared_ptr<HttpOperation> op;
    CURL* easy = nullptr;
    std::string body;
    bool too_large = false;
    // curl writes here during the transfer, so the address must not change; that is why active_
    // holds each Transfer by pointer.
    char error[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Tested before appending, so the body never exceeds the limit. With max_bytes 100 and 90
    // bytes held, a chunk of 20 would make 110 and is refused whole. too_large tells End the
    // reason, as curl itself reports only a failed write.
    if (t->body.size() + n > t->op->options().max_bytes) {
        t->too_large = true;
        return 0;  // anything but n aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// curl calls this regularly during a transfer; a nonzero return aborts it, which is how Cancel
// takes effect on the worker.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->op->cancelled() ? 1 : 0;
}

// A single thread drives every transfer through one multi handle.
class Worker {
public:
    Worker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        // Started last, when multi_ is set and all members are constructed, including those
        // declared after thread_, since Run uses them at once.
        thread_ = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // The order matters: the flag is set, the poll is woken, and the thread is joined before
        // multi_ is freed, because Run still uses the handle while it finishes the remaining
        // operations.
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    void Submit(std::shared_ptr<HttpOperation> op) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(op));
        }
        // curl_multi_wakeup may be called from another thread while the worker polls, so a new
        // request need not wait for the poll to time out.
        curl_multi_wakeup(multi_);
    }

private:
    void Start(std::shared_ptr<HttpOperation> op) {
        auto t = std::make_unique<Transfer>();
        t->op = std::move(op);
        t->easy = curl_easy_init();
        if (!t->easy) {
            t->op->Finish({{}, "could not start the transfer", 0});
            return;
        }
        const HttpOptions& o = t->op->options();
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, t->op->url().c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, o.https_only ? "https" : "http,https,file");
        // A server never redirects to a local file, nor out of https when https was asked for.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, o.https_only ? "https" : "http,https");
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!o.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, o.ca_file.c_str());
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connect_timeout_ms);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, o.timeout_ms);
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.max_bytes));
        // Keeps curl from using signals for timeouts, which would be unsuitable in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Ostrak/" OSTRAK_VERSION);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        // Progress reporting is off by default; without this line OnProgress would not be called
        // and a running transfer could not be cancelled.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            t->op->Finish({{}, "could not start the transfer", 0});
            curl_easy_cleanup(e);
            return;
        }
        active_.emplace(e, std::move(t));
    }

    void End(CURL* easy, CURLcode code) {
        auto it = active_.find(easy);
        if (it == active_.end()) return;
        Transfer& t = *it->second;
        HttpOperation::Result result;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        // The order picks the most telling reason. A cancel or an oversized body also reaches curl
        // as an error code, so both are tested before code. A 404 arrives as CURLE_OK and becomes
        // "HTTP 404" without its body, while a file address has status 0 and passes.
        if (t.op->cancelled()) {
            result.error = "cancelled";
        } else if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
            result.error = "response larger than " + std::to_string(t.op->options().max_bytes) + " bytes";
        } else if (code != CURLE_OK) {
            result.error = t.error[0] ? t.error : curl_easy_strerror(code);
        } else if (result.status >= 400) {
            result.error = "HTTP " + std::to_string(result.status);
        } else {
            result.body = std::move(t.body);
        }
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        // t lives inside active_, so the entry may be erased only after Finish has used it.
        t.op->Finish(std::move(result));
        active_.erase(it);
    }

    void Run() {
        std::vector<std::shared_ptr<HttpOperation>> incoming;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                // Takes the whole queue in one swap, so Submit is not held up while the transfers
                // are being set up.
                incoming.swap(queue_);
            }
            for (auto& op : incoming) Start(std::move(op));
            incoming.clear();

            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                // End removes the handle, which invalidates msg, so the handle and the result code
                // are passed as copies.
                if (msg->msg == CURLMSG_DONE) End(msg->easy_handle, msg->data.result);
            }
            // Wakes for socket activity, a new request or shutdown; the cap keeps cancels prompt.
            curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
        // Operations still running or queued at shutdown are finished with an error, so that a
        // caller polling isDone does not wait forever.
        while (!active_.empty()) {
            auto it = active_.begin();
            CURL* easy = it->first;
            it->second->op->Finish({{}, "shut down", 0});
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            active_.erase(it);
        }
        std::lock_guard lock(mutex_);
        for (auto& op : queue_) op->Finish({{}, "shut down", 0});
        queue_.clear();
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<std::shared_ptr<HttpOperation>> queue_;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;  // worker thread only
};

Worker& worker() {
    static Worker w;
    return w;
}

std::shared_ptr<HttpOperation> Get(std::string_view url, bool as_bytes, const HttpOptions& options) {
    auto op = std::make_shared<HttpOperation>(std::string(url), as_bytes, options);
    // A refused address gives an operation that is already done and carries an error, so callers
    // handle it like any failed transfer and the worker is not involved.
    if (!Http::IsFetchableURL(url)) {
        op->Finish({{}, "unsupported address (only http, https and file are fetched)", 0});
        return op;
    }
    if (options.https_only && !Http::IsHttpsURL(url)) {
        op->Finish({{}, "refused: only https addresses are fetched here", 0});
        return op;
    }
    worker().Submit(op);
    return op;
}

}  // namespace

bool Http::IsFetchableURL(std::string_view url) {
    using services_detail::StartsWithNoCase;
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://") && !StartsWithNoCase(url, "file://")) {
        return false;
    }
    for (char c : url) {
        if (c == ' ' || services_detail::IsControl(c)) return false;
    }
    return true;
}

bool Http::IsHttpsURL(std::string_view url) {
    return services_detail::StartsWithNoCase(url, "https://") && IsFetchableURL(url);
}

std::shared_ptr<HttpOperation> Http::GetText(std::string_view url, const HttpOptions& options) {
    return Get(url, false, options);
}

std::shared_ptr<HttpOperation> Http::GetBytes(std::string_view url, const HttpOptions& options) {
    return Get(url, true, options);
}

}  // namespace platform
