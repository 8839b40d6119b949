/*
 * Shows the picture of one advertised game, opens its store page on a click and, if switchadicon
 * is set, keeps replacing it with another game. Update waits for CorvaneAds to be Ready, picks an
 * address and starts Load, which takes the image from the cache file or the network. For rotation,
 * Pick_Next_Game loads a second image into the child slot, Slide_Check starts the movement and
 * Rearrange makes the second game the current one. Two flags join the timer and the load: isNicon
 * means the next image is ready, isTransicon that the slide is due but still lacks it.
 */
#include "promo/MiniADdIcon_script.h"

#include <algorithm>
#include <cmath>

#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/services/app.h"
#include "platform/services/files.h"
#include "platform/services/http.h"
#include "platform/services/image.h"
#include "platform/ui/graphic.h"
#include "promo/CorvaneAds.h"
#include "promo/Promo_Settings.h"

namespace Varnak::Ostrak {

using ZarvoAdSdk::CorvaneAds;

namespace {

// The strings are the names under which data reaches these fields and messages, so renaming one
// breaks the data that uses it.
const platform::Register<MiniADdIcon_script> type("MiniADdIcon_script", [](auto& t) {
    t.template base<platform::Component>();
    t.field("switchadicon", &MiniADdIcon_script::switchadicon);
    t.field("child", &MiniADdIcon_script::child);
    t.field("quadmesh", &MiniADdIcon_script::quadmesh);
    t.field("speed", &MiniADdIcon_script::speed);
    t.message("OnMiniaddicon", &MiniADdIcon_script::OnMiniaddicon);
    t.message("OnCrossbtn", &MiniADdIcon_script::OnCrossbtn);
    t.message("OnthisObject", &MiniADdIcon_script::OnthisObject);
});

// Unscaled time keeps the rotation running while the game is paused.
double Now() { return platform::Time::unscaledTime(); }

// On Android only games that are not installed are offered; elsewhere the full list is used.
const std::vector<std::string>& ListInUse() {
    return platform::App::IsAndroid() ? CorvaneAds::arlist : CorvaneAds::arrpackages;
}

platform::HttpOptions ImageDownload() {
    const Promo_Settings& s = Promo_Settings::Get();
    platform::HttpOptions o;
    o.https_only = true;
    o.ca_file = s.CA_File;
    o.max_bytes = MiniADdIcon_script::kMaxImageBytes;
    // The settings hold seconds and the options take milliseconds: 2.5 becomes 2500.
    o.connect_timeout_ms = static_cast<long>(s.Connect_Timeout * 1000);
    o.timeout_ms = static_cast<long>(s.Timeout * 1000);
    return o;
}

}  // namespace

// "com.foo.bar" gives "com.foo.bar.png". An empty result makes Load skip the download as well as
// the cache, so an invalid id never gets an image.
std::string MiniADdIcon_script::Cache_Name_Of(std::string_view package) {
    if (!CorvaneAds::Is_Valid_Package_Id(package)) return {};
    std::string name = std::string(package) + ".png";
    // A valid id has no separator or "..", so the file stays inside the data folder; checked anyway.
    const std::filesystem::path path = platform::Files::PathOf(name);
    if (path.empty() || path.parent_path() != platform::Files::DataFolder()) return {};
    return name;
}

void MiniADdIcon_script::Start() {
    checktransition = false;
    recursivecalls = 0;
    // Without an assigned second slot the first child serves; with no child at all, rotation is
    // switched off below.
    if (!child && transform().childCount() > 0) child = &transform().GetChild(0)->gameObject();
    if (child) {
        startMarker = transform().localPosition();
        const auto* rect = GetComponent<platform::RectTransform>();
        const float width = rect ? rect->size().x : 1.0f;
        // The slide ends at local x = -width: an icon 120 wide resting at x = 0 moves to -120.
        endMarker = {-width, startMarker.y, startMarker.z};
    } else {
        switchadicon = false;
    }
    url.clear();
    tempurl.clear();
    tempaddpackage.clear();
    miniicon_url.clear();
    checkurl = false;
    checkshowadd = GetComponent<platform::Image>() || GetComponent<platform::MeshRenderer>();
    // Both slots stay blank until an image has been loaded for them.
    Set_Image_Enabled(false);
    Set_Next_Slot_Shown(false);
    // OnEnable does nothing before this is set, because the markers and flags it relies on are not
    // ready until here.
    started = true;
    if (platform::App::IsAndroid() && CorvaneAds::arlist.empty() && CorvaneAds::fetch == CorvaneAds::Fetch::Ready) {
        Hide_Icon();
    }
}

void MiniADdIcon_script::OnEnable() {
    if (!started) return;
    if (platform::App::IsAndroid() && CorvaneAds::arlist.empty() && CorvaneAds::fetch == CorvaneAds::Fetch::Ready) {
        Hide_Icon();
        return;
    }
    // Without a current game nothing needs restoring; Update makes the first choice.
    if (!checkurl) return;
    // A next image that was loaded before the icon was hidden slides in at once. Otherwise the
    // current game is forgotten and Update draws a new one.
    if (isNicon) {
        Slide_Check();
    } else {
        Set_Image_Enabled(false);
        checkurl = false;
        tempurl.clear();
    }
}

void MiniADdIcon_script::OnDisable() {
    // Timers and loads belong to the showing; a hidden icon starts over when shown again.
    Cancel_Rotation_Timers();
    // Left set, this would block Pick_Next_Game after the icon returns. isNicon is kept on
    // purpose, since OnEnable uses it.
    loadingNext = false;
    isTransicon = false;
    // An interrupted slide is put back to its start, so the next showing can run it again from the
    // beginning.
    if (checktransition) {
        checktransition = false;
        Set_Next_Slot_Shown(false);
        transform().setLocalPosition(startMarker);
    }
}

void MiniADdIcon_script::Update() {
    switch (CorvaneAds::fetch) {
        case CorvaneAds::Fetch::Failed: Hide_Icon(); return;
        case CorvaneAds::Fetch::Ready: break;
        default: return;  // the configuration is still on its way: stay blank, never wait
    }
    // The first choice takes two updates: one draws tempurl and starts the timers, the next turns
    // it into the current game and starts the load.
    if (!checkurl) {
        if (!tempurl.empty()) {
            url = tempurl;
            tempaddpackage = CorvaneAds::GetProductName(url);
            checkurl = true;
            // Empty when the package has no usable store page; a click then does nothing.
            miniicon_url = CorvaneAds::Store_Page_Of(tempaddpackage);
            if (checkshowadd) {
                shownLoad = StartCoroutine(Load(Slot::Shown));
            } else {
                Hide_Icon();
            }
            return;
        }
        if (platform::App::IsAndroid()) platform::Log::Line("Count-" + std::to_string(CorvaneAds::arlist.size()));
        tempurl = Random_Address();
        if (tempurl.empty()) {
            Hide_Icon();  // a configuration without games
            return;
        }
        if (switchadicon) Start_Rotation_Timers();
        return;
    }

    const double now = Now();
    // A negative time means no timer is set. Each timer is cleared before its action runs, because
    // the action may set it again, as a failed load does with pickAt.
    if (pickAt >= 0 && now >= pickAt) {
        pickAt = -1;
        Pick_Next_Game();
    }
    if (slideCheckAt >= 0 && now >= slideCheckAt) {
        slideCheckAt = -1;
        Slide_Check();
    }
    if (checktransition) {
        // A zero-length slide would never pass 1; it ends at once.
        const double fraction = journeyLength > 0 ? (now - startTime) * speed / journeyLength : 2.0;
        const float f = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
        transform().setLocalPosition(startMarker + (endMarker - startMarker) * f);
        if (fraction > 1) {
            checktransition = false;
            Set_Next_Slot_Shown(false);
            transform().setLocalPosition(startMarker);
            // The icon jumps back to its start carrying the image that just slid in. Show must
            // come before Rearrange, which can start a load that replaces switchtempaddsprite.
            Show(switchtempaddsprite);
            Rearrange();
        }
    }
}

std::string MiniADdIcon_script::Random_Address() const {
    if (platform::App::IsAndroid()) {
        const auto& list = CorvaneAds::arlist;
        if (list.empty()) return {};
        return list[static_cast<std::size_t>(platform::Random::global().Range(0, static_cast<int>(list.size())))];
    }
    return CorvaneAds::getaddsurlpackage();
}

void MiniADdIcon_script::Start_Rotation_Timers() {
    // One pair at a time: a new choice replaces whatever was pending.
    pickAt = Now() + kPickDelay;
    // The two timers need no fixed order: a check that comes before the image is ready is
    // remembered in isTransicon.
    slideCheckAt = Now() + kSlideCheckDelay;
}

void MiniADdIcon_script::Cancel_Rotation_Timers() {
    pickAt = -1;
    slideCheckAt = -1;
}

void MiniADdIcon_script::Pick_Next_Game() {
    // Nothing is picked while a loaded image still waits for its slide or another load is running.
    if (isNicon || !switchadicon || loadingNext) return;
    std::string address;
    std::string package;
    for (;;) {
        address = Random_Address();
        if (address.empty()) return;  // the list emptied: keep the shown game, stop rotating
        ++recursivecalls;
        package = CorvaneAds::GetProductName(address);
        // Draws again while the game equals the shown one, but accepts the 13th draw whatever it
        // is. A list with a single game would otherwise loop forever.
        if (package != tempaddpackage || recursivecalls > 12) break;
    }
    lastPickAttempts = recursivecalls;
    recursivecalls = 0;
    switchurl = address;
    switchtempaddpackage = package;
    // Set before the coroutine starts, because Load clears it; a load that finished immediately
    // would otherwise leave it stuck at true.
    loadingNext = true;
    nextLoad = StartCoroutine(Load(Slot::Next));
}

// Called when the timer fires and again when a late image arrives, so whichever comes last starts
// the slide.
void MiniADdIcon_script::Slide_Check() {
    if (!switchadicon) return;
    if (isNicon) {
        checktransition = true;
        Set_Next_Slot_Shown(true);
        startTime = Now();
        journeyLength = (endMarker - startMarker).magnitude();
        isTransicon = false;
    } else {
        isTransicon = true;
    }
}

void MiniADdIcon_script::Rearrange() {
    tempaddpackage = switchtempaddpackage;
    url = switchurl;
    miniicon_url = CorvaneAds::Store_Page_Of(tempaddpackage);
    tempaddsprite = switchtempaddsprite;
    // Must be cleared before Pick_Next_Game below, which returns at once while it is set.
    isNicon = false;
    int matches = 0;
    for (const std::string& entry : ListInUse()) {
        if (entry.find(tempaddpackage) != std::string::npos) ++matches;
    }
    // A game stays longer the more list entries contain its package: three matches give three
    // times kPickDelay. At least one interval applies even if the list no longer holds it.
    slideCheckAt = Now() + kPickDelay * std::max(matches, 1);
    // The next image is fetched right away, so it can load while the current game is on display.
    Pick_Next_Game();
}

// Loads the image for one slot: cache file first, then the network. A failure hides the icon for
// the shown slot but only delays the next pick for the other.
platform::Routine MiniADdIcon_script::Load(Slot slot) {
    const bool shown = slot == Slot::Shown;
    // Copied into locals because the members may name another game by the time the download
    // resumes.
    const std::string package = shown ? tempaddpackage : switchtempaddpackage;
    const std::string address = shown ? url : switchurl;
    const std::string cacheName = Cache_Name_Of(package);

    platform::DecodedImage image;
    if (!cacheName.empty() && platform::Files::Exists(cacheName)) {
        // A file that exists but cannot be read leaves the image empty and is treated like a
        // damaged one.
        if (auto bytes = platform::Files::ReadAllBytes(cacheName)) image = platform::DecodeImage(*bytes, kMaxImageSide);
        if (!image.ok()) {
            // A damaged cache file is never shown; it goes and the image is fetched once more.
            platform::Log::Warning("promotion: cached icon '" + cacheName + "' is unreadable (" + image.error +
                                   "); fetching it again");
            platform::Files::Remove(cacheName);
            image = {};
        }
    }
    if (!image.ok() && !cacheName.empty()) {
        auto download = platform::Http::GetBytes(address, ImageDownload());
        co_await download;
        // Integer division accepts every status from 200 to 299; 404 gives 4 and is refused.
        if (download->error().empty() && download->status() / 100 == 2) {
            image = platform::DecodeImage(download->bytes(), kMaxImageSide);
            // Written only after decoding succeeds, so an error page sent with a good status never
            // reaches the cache.
            if (image.ok()) platform::Files::WriteAllBytes(cacheName, download->bytes());
        }
    }
    if (!image.ok()) {
        if (shown) {
            platform::Log::Line("this run");
            Hide_Icon();
        } else {
            // Offline every download fails at once: wait for the next interval, not a tight loop.
            loadingNext = false;
            pickAt = Now() + kPickDelay;
        }
        co_return;
    }
    auto texture = std::make_shared<platform::Texture>(package, image.width, image.height, std::move(image.rgba));
    if (shown) {
        tempaddsprite = texture;
        Show(texture);
        co_return;
    }
    switchtempaddsprite = texture;
    loadingNext = false;
    if (child) {
        // The sprite must be in place before Slide_Check, since Set_Next_Slot_Shown leaves a slot
        // without one disabled.
        if (auto* img = child->GetComponent<platform::Image>()) img->sprite = texture;
    }
    isNicon = true;
    // The slide came due while the image was loading, so it starts now.
    if (isTransicon) Slide_Check();
}

// Serves a mesh icon and a UI image alike, updating whichever components are present. A null image
// changes nothing.
void MiniADdIcon_script::Show(const std::shared_ptr<platform::Texture>& image) {
    if (!image) return;
    if (auto* mesh = GetComponent<platform::MeshRenderer>()) {
        if (quadmesh) {
            if (auto* filter = GetComponent<platform::MeshFilter>()) filter->setMesh(quadmesh);
        }
        if (auto* m = mesh->material()) {
            m->mainTexture = image;
            // The material keeps its own shader when this one is not found.
            if (const platform::Shader* s = platform::Shader::Find("Sprites/Default")) m->setShader(*s);
        }
        mesh->setEnabled(true);
    }
    if (auto* img = GetComponent<platform::Image>()) {
        img->sprite = image;
        img->setEnabled(true);
    }
}

void MiniADdIcon_script::Set_Next_Slot_Shown(bool on) {
    // The second slot sits beside the icon and is only seen while it slides in.
    if (!child) return;
    if (auto* img = child->GetComponent<platform::Image>()) img->setEnabled(on && img->sprite);
}

void MiniADdIcon_script::Set_Image_Enabled(bool on) {
    if (auto* img = GetComponent<platform::Image>()) img->setEnabled(on);
}

void MiniADdIcon_script::Hide_Icon() {
    if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void MiniADdIcon_script::OnMiniaddicon() {
    if (miniicon_url.empty()) return;
    platform::App::OpenURL(miniicon_url);
}

void MiniADdIcon_script::OnCrossbtn() {
    // A second press on an icon that is already hidden must not queue another return.
    if (!gameObject().activeInHierarchy()) return;
    gameObject().SetActive(false);
    // The icon's own timers end when it is hidden, so CorvaneAds counts the time until it returns.
    CorvaneAds::Show_Later(gameObject(), kHiddenAfterClose);
}

void MiniADdIcon_script::OnthisObject() { gameObject().SetActive(true); }

}  // namespace Varnak::Ostrak
