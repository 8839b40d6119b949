/*
 * Fetches the promotion configuration and turns it into static lists of image addresses that the
 * icons share. Start launches the request, Update polls it, and the two NetworkCall callbacks move
 * fetch to Ready or Failed, which the icons watch. Package ids and store pages are not stored;
 * they are derived from an image address on demand. Update also reactivates icons queued by
 * Show_Later, so such an icon returns only while some CorvaneAds is being updated.
 */
#include "promo/CorvaneAds.h"

#include <algorithm>
#include <charconv>

#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/services/app.h"
#include "platform/services/http.h"
#include "platform/services/url_text.h"
#include "platform/services/xml.h"
#include "promo/Promo_Settings.h"

namespace Varnak::Ostrak::ZarvoAdSdk {

namespace {

const platform::Register<CorvaneAds> type("CorvaneAds", [](auto& t) { t.template base<platform::Component>(); });

bool IsIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Keeps letters, digits and "_.-~" and writes each other byte as "%" and two hex digits, so a
// space becomes "%20".
std::string PercentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        if (IsIdChar(c) || c == '.' || c == '-' || c == '~') {
            out += c;
        } else {
            // Without the cast a byte above 127 could be negative and index outside kHex. For
            // 0xC3, the shift gives 12 ("C") and the mask gives 3 ("3").
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

// The count as the server wrote it, kept inside what a list can hold.
int ParsedCount(std::string_view text) {
    // The whole text must be one number: "12x", an empty text and an overflowing value all give 0.
    // "-3" is clamped to 0 and "500" to 64.
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return std::clamp(n, 0, CorvaneAds::kMaxPackages);
}

}  // namespace

std::string CorvaneAds::getaddsurlpackage() {
    // Both statics are public and can be set separately, so the smaller of the two bounds the
    // index.
    const int n = std::min<int>(NativePopupCount, static_cast<int>(arrpackages.size()));
    if (n <= 0) return {};
    return arrpackages[static_cast<std::size_t>(platform::Random::global().Range(0, n))];
}

// "icons/com.foo.bar.png" gives "com.foo.bar", and "v1.2/name" gives "name". "icons/foo" has no
// dot and comes back whole; its slash then fails Is_Valid_Package_Id.
std::string CorvaneAds::GetProductName(std::string_view address) {
    const std::size_t slash = address.rfind('/');
    const std::size_t dot = address.rfind('.');
    if (slash == std::string_view::npos || dot == std::string_view::npos) return std::string(address);
    if (dot < slash) return std::string(address.substr(slash + 1));
    return std::string(address.substr(slash + 1, dot - slash - 1));
}

bool CorvaneAds::Is_Valid_Package_Id(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    // True while the current part has no character yet. A dot in that state means a leading dot or
    // two in a row, and ending in it means a trailing dot or nothing after one.
    bool partStart = true;
    for (char c : id) {
        if (c == '.') {
            if (partStart) return false;
            partStart = true;
        } else if (IsIdChar(c)) {
            partStart = false;
        } else {
            return false;
        }
    }
    return !partStart;
}

// Yields an empty string if the template lacks "{id}" or the finished address cannot be opened.
// Only the first "{id}" is replaced.
std::string CorvaneAds::Store_Page_Of(std::string_view id) {
    if (!Is_Valid_Package_Id(id)) return {};
    std::string page = Promo_Settings::Get().Store_URL_Template;
    const std::size_t at = page.find("{id}");
    if (at == std::string::npos) return {};
    page.replace(at, 4, PercentEncoded(id));
    return platform::App::IsOpenableURL(page) ? page : std::string();
}

// Collects into local lists and assigns the statics only at the end, so a document that fails to
// read leaves the previous lists untouched. A list without usable entries still counts as read and
// leaves the lists empty.
std::string CorvaneAds::Read_Configuration(std::string_view xml) {
    const platform::XmlDocument doc = platform::ReadXml(xml);
    if (!doc.ok()) return doc.error;
    std::vector<std::string> packages;
    std::vector<std::string> notInstalled;
    bool found = false;
    for (const platform::XmlElement& e : doc.elements) {
        if (e.name != "IDs") continue;
        const auto count = e.attribute("NativePopupCount");
        if (!count) continue;
        found = true;
        const int n = ParsedCount(*count);
        for (int k = 1; k <= n; ++k) {
            const auto address = e.attribute("Package" + std::to_string(k));
            // Numbering starts at 1 and stops at the first gap: with a count of 5 and Package1,
            // Package2 and Package4 present, only two are read. An unusable entry is merely
            // skipped.
            if (!address) break;  // the count never reaches past the attributes present
            const std::string id = GetProductName(*address);
            if (!platform::Http::IsHttpsURL(*address) || !Is_Valid_Package_Id(id)) {
                platform::Log::Warning("promotion: skipped the entry Package" + std::to_string(k) + " '" +
                                       platform::services_detail::Printable(*address, 120) + "'");
                continue;
            }
            // Duplicates are kept, so a game listed twice is drawn twice as often.
            packages.emplace_back(*address);
            if (!platform::App::IsPackageInstalled(id)) notInstalled.emplace_back(*address);
        }
        break;  // the first list is the one the icons use
    }
    if (!found) return "no IDs element with a NativePopupCount";
    arrpackages = std::move(packages);
    // Holds the number of entries kept, not the number the document announced.
    NativePopupCount = static_cast<int>(arrpackages.size());
    arlist = platform::App::IsAndroid() ? std::move(notInstalled) : std::vector<std::string>{};
    return {};
}

void CorvaneAds::Clear() {
    arlist.clear();
    arrpackages.clear();
    NativePopupCount = 0;
    fetch = Fetch::Not_Started;
    pendingShows.clear();
}

// The wait is kept here because an icon drops its own timers in OnDisable.
void CorvaneAds::Show_Later(platform::GameObject& icon, double seconds) {
    pendingShows.push_back({platform::Ref<platform::GameObject>(&icon), platform::Time::unscaledTime() + seconds});
}

void CorvaneAds::Start() {
    // A failed fetch also returns here, so it is not repeated until Clear resets the state.
    if (fetch != Fetch::Not_Started) return;  // one fetch per run, whichever menu asks first
    fetch = Fetch::Waiting;
    handler = std::make_unique<NetworkHandler>(this);
    handler->seturl(NetworkHandler::Document::UR);
    handler->set_Package("ostrak");
}

void CorvaneAds::Update() {
    if (handler) {
        handler->Poll();
        // The handler is released here rather than in the callbacks, which could still be running
        // inside it.
        if (!handler->Waiting() && fetch != Fetch::Waiting) handler.reset();
    }
    const double now = platform::Time::unscaledTime();
    // The index advances only past entries that stay, since erasing moves the next one into its
    // place.
    for (std::size_t i = 0; i < pendingShows.size();) {
        if (!pendingShows[i].icon) {
            pendingShows.erase(pendingShows.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (now >= pendingShows[i].at) {
            // Activation can run code that calls Show_Later, so the reference is copied and the
            // entry erased before the vector can change.
            platform::Ref<platform::GameObject> icon = pendingShows[i].icon;
            pendingShows.erase(pendingShows.begin() + static_cast<std::ptrdiff_t>(i));
            icon->SetActive(true);
        } else {
            ++i;
        }
    }
}

void CorvaneAds::OnDestroy() {
    // Only the component that owns the request reopens the fetch; destroying another one leaves
    // the running request alone.
    if (fetch == Fetch::Waiting && handler) fetch = Fetch::Not_Started;  // the next menu asks again
    handler.reset();
}

void CorvaneAds::NetworkCallFailure(const std::string& message) {
    fetch = Fetch::Failed;
    platform::Log::Line("promotion: no configuration (" + platform::services_detail::Printable(message, 160) +
                        "); the icons stay hidden");
}

// A delivered document can still be unreadable, and then it ends as a failed fetch.
void CorvaneAds::NetworkCallSuccess(const std::string& text) {
    const std::string error = Read_Configuration(text);
    if (!error.empty()) {
        NetworkCallFailure(error);
        return;
    }
    fetch = Fetch::Ready;
}

}  // namespace Varnak::Ostrak::ZarvoAdSdk
