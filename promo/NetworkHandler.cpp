/*
 * Fetches one promotion configuration as text over HTTPS and hands its delegate either that text
 * or a plain reason for the failure. The owner picks the address with seturl, then set_Package
 * sends the request, and Poll, called every frame, watches for its end. Every outcome, even a
 * missing network, goes through Answer.
 */
#include "promo/NetworkHandler.h"

#include "platform/core/log.h"
#include "platform/services/app.h"
#include "platform/services/http.h"
#include "platform/services/xml.h"
#include "promo/Promo_Settings.h"

namespace Varnak::Ostrak::ZarvoAdSdk {

namespace {
constexpr std::size_t kMaxConfigurationBytes = 256u << 10;
}

NetworkHandler::~NetworkHandler() {
    if (request) request->Cancel();
}

// Comes before set_Package, which sends to whatever url holds at that moment.
void NetworkHandler::seturl(Document document) {
    const Promo_Settings& s = Promo_Settings::Get();
    url = (document == Document::AUR && !s.Config_URL_Alt.empty()) ? s.Config_URL_Alt : s.Config_URL;
}

void NetworkHandler::set_Package(std::string package) {
    Package = std::move(package);
    if (!platform::App::NetworkReachable()) {
        platform::Log::Line("Internet Not Available...");
        Answer(false, "Internet Not Available...");
        return;
    }
    platform::Log::Line("URL is: " + url);
    const Promo_Settings& s = Promo_Settings::Get();
    platform::HttpOptions options;
    options.https_only = true;
    options.ca_file = s.CA_File;
    options.max_bytes = kMaxConfigurationBytes;
    options.connect_timeout_ms = static_cast<long>(s.Connect_Timeout * 1000);
    options.timeout_ms = static_cast<long>(s.Timeout * 1000);
    request = platform::Http::GetText(url, options);
    Poll();  // refusals finish at once
}

void NetworkHandler::Poll() {
    if (!request || !request->isDone()) return;
    // The request is taken out of the member first, so Waiting is already false when the delegate
    // hears the answer, while done keeps the text alive.
    const auto done = std::move(request);
    request.reset();
    if (!done->error().empty()) {
        Answer(false, done->error());
    } else if (done->status() / 100 != 2) {
        // Integer division: 204 gives 2 and passes, 304 gives 3 and fails.
        Answer(false, "HTTP " + std::to_string(done->status()));
    } else if (done->text().find("site-info") != std::string::npos) {
        // Tested before the XML, so a page with this marker fails even when it is well-formed and
        // came with status 200.
        Answer(false, "No Ad File Found");
    } else if (const platform::XmlDocument doc = platform::ReadXml(done->text()); !doc.ok()) {
        Answer(false, doc.error);
    } else {
        Answer(true, done->text());
    }
}

void NetworkHandler::Answer(bool success, const std::string& text) {
    NetworkDelegate* d = delegate;
    delegate = nullptr;  // each handler answers once
    if (!d) return;
    if (success) {
        d->NetworkCallSuccess(text);
    } else {
        d->NetworkCallFailure(text);
    }
}

}  // namespace Varnak::Ostrak::ZarvoAdSdk
