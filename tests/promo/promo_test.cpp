/*
 * Checks the promotion code from parsing its configuration up to icons on screen. The first tests
 * feed ids and XML straight to CorvaneAds without a network. The PromoIcons tests start a local
 * HTTPS server, let a CorvaneAds component fetch the configuration, and run engine frames until an
 * icon has loaded its picture or hidden itself. CorvaneAds keeps the package list, count and fetch
 * state in static members, so tests that fill them call Clear() around their work. A last test
 * replays stored fuzz inputs through the same parser.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "authoring/textures/png.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/texture.h"
#include "platform/services/app.h"
#include "platform/services/files.h"
#include "platform/services/image.h"
#include "platform/services/xml.h"
#include "platform/store/data_folder.h"
#include "platform/store/temp_folder.h"
#include "platform/ui/graphic.h"
#include "promo/CorvaneAds.h"
#include "promo/MiniADdIcon_script.h"
#include "promo/Promo_Settings.h"

namespace fs = std::filesystem;
using Varnak::Ostrak::MiniADdIcon_script;
using Varnak::Ostrak::Promo_Settings;
using Varnak::Ostrak::ZarvoAdSdk::CorvaneAds;

namespace {

// Builds the one element the parser looks for, with attributes numbered from Package1. The count
// is text so that a test can pass "abc" or a number that disagrees with the list. Values are
// inserted without escaping.
std::string Config(const std::string& count, const std::vector<std::string>& packages) {
    std::string xml = "<Ads><IDs DN=\"x\" NativePopupCount=\"" + count + "\"";
    for (std::size_t i = 0; i < packages.size(); ++i) {
        xml += " Package" + std::to_string(i + 1) + "=\"" + packages[i] + "\"";
    }
    return xml + "/></Ads>";
}

// ---------------------------------------------------------------------------------------------
// Names, ids and the configuration document, without a network.

TEST(PromoIds, the_package_id_is_the_file_name_of_the_image_address) {
    // The id runs from after the last "/" to the last ".". In the second case the last "." belongs
    // to the host name, so nothing is cut off. Without any "/" the text comes back whole, as "a.b"
    // shows.
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn.example.com/icons/com.good.game.png", "com.good.game"},
        {"https://cdn.example.com/icons/abc", "abc"},  // the last "." lies before the last "/"
        {"abc", "abc"},
        {"a.b", "a.b"},
        {"", ""},
        {"https://h/x/.png", ""},
    };
    for (const auto& [address, id] : cases) EXPECT_EQ(CorvaneAds::GetProductName(address), id) << address;
}

TEST(PromoIds, only_dotted_words_of_letters_digits_and_underscores_are_ids) {
    for (const char* ok : {"com.good.one", "a_b.C1", "x"}) EXPECT_TRUE(CorvaneAds::Is_Valid_Package_Id(ok)) << ok;
    // All 129 characters are allowed ones, so only the length can make this id fail.
    const std::string tooLong(129, 'a');
    for (const std::string& bad : std::vector<std::string>{"..\\..\\x", "/etc/x", "", "a b", "a..b", ".a", "a.", "a/b", "a%2F", tooLong}) {
        EXPECT_FALSE(CorvaneAds::Is_Valid_Package_Id(bad)) << bad;
        // An invalid id has no cache name at all, so text such as "/etc/x" never becomes part of a
        // file path.
        EXPECT_EQ(MiniADdIcon_script::Cache_Name_Of(bad), "") << bad;
    }
    EXPECT_EQ(MiniADdIcon_script::Cache_Name_Of("com.good.one"), "com.good.one.png");
}

TEST(PromoIds, a_store_page_is_the_build_template_with_a_valid_id_and_nothing_else) {
    Promo_Settings s;
    s.Store_URL_Template = "https://store.test/app?id={id}&from=ostrak";
    Promo_Settings::Set(s);
    EXPECT_EQ(CorvaneAds::Store_Page_Of("com.good.one"), "https://store.test/app?id=com.good.one&from=ostrak");
    // Each of these holds characters with a meaning in an address, or is empty. The id is checked
    // before it goes into the template; otherwise "a&b=c" would add a query parameter of its own.
    for (const char* bad : {"a&b=c", "x#y", "javascript:alert(1)", "a?b", ""}) {
        EXPECT_EQ(CorvaneAds::Store_Page_Of(bad), "") << bad;
    }
    // A template without {id} cannot lead to a particular game, so even a valid id gives an empty
    // page.
    s.Store_URL_Template = "https://store.test/no-placeholder";
    Promo_Settings::Set(s);
    EXPECT_EQ(CorvaneAds::Store_Page_Of("com.good.one"), "");
}

class PromoConfiguration : public ::testing::Test {
protected:
    void SetUp() override { CorvaneAds::Clear(); }
    void TearDown() override { CorvaneAds::Clear(); }
};

TEST_F(PromoConfiguration, the_count_stays_within_the_attributes_present_and_the_cap) {
    const std::vector<std::string> two = {"https://h/i/com.a.png", "https://h/i/com.b.png"};
    // The count is the smallest of the number given, the packages present and the cap: 2147483647
    // with two packages gives 2. Text that is not entirely a number, is negative or overflows
    // counts as 0, so "2x" is not read as 2.
    const std::pair<const char*, int> cases[] = {
        {"2", 2}, {"1", 1}, {"2147483647", 2}, {"99999999999999999999", 0}, {"-3", 0}, {"abc", 0}, {"", 0}, {"2x", 0},
    };
    for (const auto& [count, expected] : cases) {
        // An empty return means the document was read, even when the count is unusable and the
        // list ends up empty. There is no Clear() inside the loop, so each read must replace the
        // list of the one before: after "2", the "1" leaves one entry.
        EXPECT_EQ(CorvaneAds::Read_Configuration(Config(count, two)), "") << count;
        EXPECT_EQ(CorvaneAds::NativePopupCount, expected) << count;
        EXPECT_EQ(static_cast<int>(CorvaneAds::arrpackages.size()), expected) << count;
        EXPECT_EQ(CorvaneAds::getaddsurlpackage().empty(), expected == 0) << count;
    }
    std::vector<std::string> many;
    for (int i = 0; i < 100; ++i) many.push_back("https://h/i/com.g" + std::to_string(i) + ".png");
    ASSERT_EQ(CorvaneAds::Read_Configuration(Config("100", many)), "");
    // The 100 entries are all valid and distinct, so only the cap can shorten the list.
    EXPECT_EQ(CorvaneAds::NativePopupCount, CorvaneAds::kMaxPackages);
}

TEST_F(PromoConfiguration, entries_with_a_bad_id_or_a_plain_address_are_skipped) {
    // An entry must pass two checks. "/etc/x" would yield the valid id "x" but is no https
    // address, and the same goes for the http and file entries; "a b" has the right scheme but a
    // bad id. Only the last entry passes both.
    const std::vector<std::string> packages = {
        "https://h/i/..\\..\\x.png", "/etc/x", "", "https://h/i/a b.png", "http://h/i/com.plain.png",
        "file:///etc/com.local.png", "https://h/i/com.good.one.png",
    };
    ASSERT_EQ(CorvaneAds::Read_Configuration(Config("7", packages)), "");
    ASSERT_EQ(CorvaneAds::arrpackages.size(), 1u);
    EXPECT_EQ(CorvaneAds::arrpackages[0], "https://h/i/com.good.one.png");
}

TEST_F(PromoConfiguration, hostile_or_malformed_documents_are_refused) {
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<a>";
    for (int i = 0; i < 200; ++i) deep += "</a>";
    // Nested entities would expand to a larger text if they were processed. The document is
    // refused for its DOCTYPE, as the lower-case one in the list below is.
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
        "<Ads><IDs NativePopupCount=\"1\" Package1=\"https://h/&lol2;.png\"/></Ads>";
    const std::string cases[] = {
        bomb,
        "<!doctype x SYSTEM \"file:///etc/passwd\"><x/>",
        "<Ads><IDs NativePopupCount=\"1\"",
        "<html><body>Not found</body></html>",  // well formed but no list
        deep,
        std::string(300 * 1024, ' ') + "<Ads/>",
        "",
    };
    for (const std::string& doc : cases) {
        const auto started = std::chrono::steady_clock::now();
        // A refusal is a non-empty message. The list must stay empty too, and the one-second limit
        // makes sure that deep nesting and the 300 KiB of blanks are turned down quickly.
        EXPECT_NE(CorvaneAds::Read_Configuration(doc), "") << doc.substr(0, 60);
        EXPECT_TRUE(CorvaneAds::arrpackages.empty());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    }
}

TEST(PromoXml, predefined_entities_and_character_references_are_decoded_and_nothing_else) {
    // &lt; and &amp; are predefined and &#65; is "A", while the unknown &custom; stays as written.
    // Elements come as a flat list in document order, and depth tells the nesting: 0 for a, 1 for
    // b.
    const platform::XmlDocument doc = platform::ReadXml("<a v=\"&lt;&amp;&#65;&custom;\"><b/></a>");
    ASSERT_TRUE(doc.ok()) << doc.error;
    ASSERT_EQ(doc.elements.size(), 2u);
    EXPECT_EQ(*doc.elements[0].attribute("v"), "<&A&custom;");
    EXPECT_EQ(doc.elements[1].depth, 1);
}

// ---------------------------------------------------------------------------------------------
// Against a real HTTPS server on 127.0.0.1, trusted only through the test's CA setting.

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        // pclose waits for the command to end, so files that it writes are complete when Run
        // returns.
        pclose(p);
    }
    return out;
}

void WritePng(const fs::path& path, int width, int height) {
    const authoring::Image image = authoring::Image::filled(width, height, platform::Color{0.2f, 0.6f, 0.9f, 1});
    ASSERT_TRUE(authoring::write_png(image, path));
}

// Owns a child process that serves the folder www over HTTPS. The constructor blocks until the
// child has printed its port; port stays 0 if anything went wrong, which the fixture checks before
// a test uses the server.
class HttpsServer {
public:
    explicit HttpsServer(const fs::path& folder) : root(folder / "www") {
        fs::create_directories(root / "icons");
        cert = folder / "cert.pem";
        const fs::path key = folder / "key.pem";
        Run("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
            "subjectAltName=IP:127.0.0.1 -keyout " + key.string() + " -out " + cert.string() + " 2>/dev/null");
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            // The child's standard output becomes the write end of the pipe, through which the
            // script reports its port.
            dup2(out[1], 1);
            close(out[0]);
            const std::string script = std::string(OSTRAK_SOURCE_DIR) + "/tests/promo/https_test_server.py";
            execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), root.c_str(), nullptr);
            // Reached only if execlp fails. _exit ends the child at once, without running the exit
            // handlers and buffer flushes that belong to the test process.
            _exit(127);
        }
        // The parent has to close its copy of the write end. Otherwise fgets would wait forever
        // for a child that died without printing, because the pipe would never reach its end.
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[64] = {};
        if (f && fgets(line, sizeof line, f)) std::sscanf(line, "PORT %d", &port);
        if (f) fclose(f);
    }
    ~HttpsServer() { Stop(); }
    // May be called twice: a test stops the server early and the destructor calls it again.
    // Setting pid to -1 keeps the second call from signalling a process that is gone, and waitpid
    // collects the killed child so that no zombie stays behind.
    void Stop() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port) + path; }
    // Counts the log lines equal to the path, each being one request. A log that does not exist
    // yet gives 0.
    int Requests(const std::string& path) const {
        std::ifstream in(root / "requests.log");
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line == path;
        return n;
    }

    fs::path root;
    fs::path cert;
    int port = 0;
    pid_t pid = -1;
};

class PromoIcons : public ::testing::Test {
protected:
    // Sends cache files to the temporary folder and starts with the network marked reachable. The
    // two pictures differ in width, 64 and 32, so a test can tell from the sprite which one is
    // shown. No config.xml is written here; tests do that with ServeConfig().
    void SetUp() override {
        platform::SetDataFolder(folder / "data");
        fs::create_directories(folder / "data");
        CorvaneAds::Clear();
        platform::App::SetNetworkReachable(true);
        ASSERT_GT(server.port, 0) << "the HTTPS test server did not start (python3 and openssl are needed)";
        WritePng(server.root / "icons" / "com.good.one.png", 64, 64);
        WritePng(server.root / "icons" / "com.good.two.png", 32, 32);
        Settings(server.Url("/config.xml"));
    }
    void TearDown() override {
        CorvaneAds::Clear();
        platform::SetDataFolder({});
        platform::App::SetNetworkReachable(true);
    }

    // Replaces the whole settings object. The server's own certificate is the CA, without which
    // the connection would not be accepted. One value sets both the connect timeout and the total
    // timeout.
    void Settings(const std::string& configUrl, double timeout = 10) {
        Promo_Settings s;
        s.Config_URL = configUrl;
        s.Store_URL_Template = "https://store.test/app?id={id}";
        s.CA_File = server.cert.string();
        s.Connect_Timeout = timeout;
        s.Timeout = timeout;
        Promo_Settings::Set(s);
    }
    void ServeConfig(const std::vector<std::string>& paths) {
        std::vector<std::string> urls;
        for (const auto& p : paths) urls.push_back(server.Url(p));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a fetch can ask for it.
        std::ofstream(server.root / "config.xml") << Config(std::to_string(urls.size()), urls);
    }
    MiniADdIcon_script* MakeIcon(bool rotating = false) {
        platform::GameObject* go = engine.scene().CreateGameObject("Icon");
        go->AddComponent<platform::Image>();
        // A rotating icon gets a child with an Image of its own, made before the script is added.
        // The flag is set before the next frame runs.
        if (rotating) {
            platform::GameObject* slot = engine.scene().CreateGameObject("Next", &go->transform());
            slot->AddComponent<platform::Image>();
        }
        auto* icon = go->AddComponent<MiniADdIcon_script>();
        icon->switchadicon = rotating;
        return icon;
    }
    // Only adds the component; the fetch proceeds in the frames run afterwards.
    void StartFetch() { engine.scene().CreateGameObject("Promotion")->AddComponent<CorvaneAds>(); }
    // Frames of 1/60 s until `done` holds; downloads run in real time, so frames are paced a little.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 10) {
        // The limit is in real time, while each turn advances the game by 1/60 s and sleeps just 2
        // ms. Ten real seconds can therefore cover up to about 80 simulated ones, enough for the
        // rotation intervals. The condition is tested after each frame.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < end) {
            engine.Frame(1.0f / 60.0f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void RunFor(double simulatedSeconds) {
        for (int i = 0; i < static_cast<int>(simulatedSeconds * 60); ++i) {
            engine.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Needs an active object, an enabled Image and a sprite. An icon still waiting for its picture
    // is neither Shown nor Hidden, so the two are not opposites.
    static bool Shown(MiniADdIcon_script* icon) {
        auto* image = icon->GetComponent<platform::Image>();
        return icon->gameObject().activeSelf() && image->enabled() && image->sprite;
    }
    static bool Hidden(MiniADdIcon_script* icon) { return !icon->gameObject().activeSelf(); }
    bool Cached(const std::string& id) const { return fs::exists(folder / "data" / (id + ".png")); }

    // The order of these members matters. The server needs the folder's path when it is built, and
    // destruction runs backwards: the engine goes first, then the server is stopped, then its
    // folder goes.
    ostrak_test::TempFolder folder{"ostrak-promo"};
    HttpsServer server{folder.path()};
    platform::Engine engine;
};

TEST_F(PromoIcons, a_good_configuration_shows_the_image_caches_it_and_opens_its_store_page) {
    ServeConfig({"/icons/com.good.one.png"});
    MiniADdIcon_script* icon = MakeIcon();
    StartFetch();
    ASSERT_TRUE(RunUntil([&] { return Shown(icon); }));
    EXPECT_EQ(icon->GetComponent<platform::Image>()->sprite->width(), 64);
    EXPECT_EQ(icon->tempaddpackage, "com.good.one");
    EXPECT_EQ(icon->miniicon_url, "https://store.test/app?id=com.good.one");
    EXPECT_TRUE(Cached("com.good.one"));
}

TEST_F(PromoIcons, a_cached_image_is_shown_with_the_server_stopped) {
    ServeConfig({"/icons/com.good.one.png"});
    const std::string config = Config("1", {server.Url("/icons/com.good.one.png")});
    MiniADdIcon_script* first = MakeIcon();
    StartFetch();
    ASSERT_TRUE(RunUntil([&] { return Shown(first); }));
    // There is no Clear() here, so the package list read earlier is still in place and the second
    // icon only needs the picture, which can no longer come from the server.
    server.Stop();
    first->gameObject().SetActive(false);

    MiniADdIcon_script* again = MakeIcon();
    ASSERT_TRUE(RunUntil([&] { return Shown(again); }, 3));
    EXPECT_EQ(again->GetComponent<platform::Image>()->sprite->width(), 64);
}

TEST_F(PromoIcons, a_damaged_cache_file_is_deleted_and_fetched_once_more) {
    ServeConfig({"/icons/com.good.one.png"});
    // A valid PNG signature followed by junk: the file exists and looks like a picture, but cannot
    // be decoded. It is in place before the icon starts, so the icon meets it instead of a missing
    // file.
    std::ofstream(folder / "data" / "com.good.one.png") << "\x89PNG\r\n\x1a\ntruncated";
    MiniADdIcon_script* icon = MakeIcon();
    StartFetch();
    ASSERT_TRUE(RunUntil([&] { return Shown(icon); }));
    EXPECT_EQ(server.Requests("/icons/com.good.one.png"), 1);
    // Decodes the file in the data folder itself, to show that the good download replaced the
    // damaged one on disk.
    EXPECT_EQ(platform::DecodeImage(*platform::Files::ReadAllBytes("com.good.one.png")).width, 64);
}

TEST_F(PromoIcons, bad_downloads_hide_the_icon_and_cache_nothing) {
    // A 5000 × 5000 image compresses to a few kilobytes: only the side check stops it.
    WritePng(server.root / "icons" / "com.too.big.png", 5000, 5000);
    std::string truncated;
    {
        std::ifstream in(server.root / "icons" / "com.good.one.png", std::ios::binary);
        truncated.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Half of a valid PNG, so the header with its 64 by 64 size is right and the fault only shows
    // while decoding.
    std::ofstream(server.root / "icons" / "com.cut.off.png", std::ios::binary) << truncated.substr(0, truncated.size() / 2);
    const std::pair<const char*, const char*> cases[] = {
        {"/missing/com.not.here.png", "com.not.here"},  // 404 with an HTML body
        {"/icons/com.cut.off.png", "com.cut.off"},
        {"/icons/com.too.big.png", "com.too.big"},
        {"/huge.png", "huge"},                           // 3 MiB body
        {"/to-http.png", "to-http"},                     // redirect to plain http
        {"/to-file.png", "to-file"},                     // redirect to a local file
    };
    for (const auto& [path, id] : cases) {
        // Resets the static state so that the next component fetches again and does not reuse the
        // previous case's list. The icons of earlier cases stay in the scene, already hidden.
        CorvaneAds::Clear();
        ServeConfig({path});
        MiniADdIcon_script* icon = MakeIcon();
        StartFetch();
        EXPECT_TRUE(RunUntil([&] { return Hidden(icon); })) << path;
        EXPECT_FALSE(Cached(id)) << path;
    }
    EXPECT_EQ(server.Requests("/icons/com.good.one.png"), 0);  // neither redirect was followed
}

TEST_F(PromoIcons, a_configuration_that_fails_hides_every_icon_with_one_line) {
    std::ofstream(server.root / "bomb.xml")
        << "<!DOCTYPE a [<!ENTITY b \"bbbbbbbb\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;\">]><Ads><IDs NativePopupCount=\"1\" "
           "Package1=\"&c;\"/></Ads>";
    // Four ways to fail: a 404 answer, a document that is refused, a scheme that is not allowed,
    // and a port where nobody listens. All must end in the same Failed state.
    const std::string addresses[] = {
        server.Url("/missing/config.xml"), server.Url("/bomb.xml"),
        "http://127.0.0.1:" + std::to_string(server.port) + "/config.xml",  // plain http is never asked
        "https://127.0.0.1:1/config.xml",                                     // refused connection
    };
    for (const std::string& address : addresses) {
        CorvaneAds::Clear();
        Settings(address);
        MiniADdIcon_script* icon = MakeIcon();
        StartFetch();
        EXPECT_TRUE(RunUntil([&] { return Hidden(icon); })) << address;
        EXPECT_EQ(CorvaneAds::fetch, CorvaneAds::Fetch::Failed) << address;
    }
}

TEST_F(PromoIcons, a_server_that_never_answers_times_out_without_blocking_a_frame) {
    Settings(server.Url("/stall"), 1.0);
    MiniADdIcon_script* icon = MakeIcon();
    StartFetch();
    std::chrono::duration<double> slowest{0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The five seconds only guard against a hang; the timeout of 1 s should end the loop much
    // earlier.
    while (CorvaneAds::fetch != CorvaneAds::Fetch::Failed && std::chrono::steady_clock::now() < end) {
        const auto before = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60.0f);
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - before));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(CorvaneAds::fetch, CorvaneAds::Fetch::Failed);
    // Had a frame waited for the server, it would have taken up to the whole second. The limit of
    // 50 ms shows that the waiting happens outside Frame().
    EXPECT_LT(slowest.count(), 0.05);
    // The icon looks at the fetch state when it updates, so it gets one more frame to react to the
    // failure.
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(Hidden(icon));
}

TEST_F(PromoIcons, rotation_accepts_the_same_game_on_the_13th_attempt_and_slides_to_it) {
    ServeConfig({"/icons/com.good.one.png"});
    MiniADdIcon_script* icon = MakeIcon(true);
    StartFetch();
    ASSERT_TRUE(RunUntil([&] { return Shown(icon); }));
    // The field is 0 until the first rotation pick. With a single game configured every draw
    // repeats the current one: twelve are rejected and the 13th is taken, so the search ends.
    ASSERT_TRUE(RunUntil([&] { return icon->lastPickAttempts > 0; }));
    EXPECT_EQ(icon->lastPickAttempts, 13);
    // The flag is also false before the slide, so the test first waits for it to start and only
    // then for it to end. Afterwards the icon must be back at its start position.
    ASSERT_TRUE(RunUntil([&] { return icon->checktransition; }));
    ASSERT_TRUE(RunUntil([&] { return !icon->checktransition; }));
    EXPECT_EQ(icon->transform().localPosition().x, icon->startMarker.x);
}

TEST_F(PromoIcons, rotation_moves_on_to_another_game) {
    ServeConfig({"/icons/com.good.one.png", "/icons/com.good.two.png"});
    MiniADdIcon_script* icon = MakeIcon(true);
    StartFetch();
    ASSERT_TRUE(RunUntil([&] { return Shown(icon); }));
    const std::string first = icon->tempaddpackage;
    ASSERT_TRUE(RunUntil([&] { return icon->tempaddpackage != first; }));
    EXPECT_EQ(icon->miniicon_url, "https://store.test/app?id=" + icon->tempaddpackage);
    // The id, the store page and the sprite have to change together; the width tells which picture
    // is really shown.
    EXPECT_EQ(icon->GetComponent<platform::Image>()->sprite->width(), icon->tempaddpackage == "com.good.one" ? 64 : 32);
}

TEST_F(PromoIcons, failing_rotation_downloads_wait_for_the_next_interval) {
    ServeConfig({"/icons/com.good.one.png", "/missing/com.gone.png"});
    MiniADdIcon_script* icon = MakeIcon(true);
    StartFetch();
    ASSERT_TRUE(RunUntil([&] { return Shown(icon); }));
    const double from = platform::Time::unscaledTime();
    RunFor(10);
    const double elapsed = platform::Time::unscaledTime() - from;
    EXPECT_TRUE(Shown(icon));
    // At most one request per interval, plus one for the interval already running. If 2.5
    // intervals had passed, the limit would be 2 + 1 = 3. Retrying on every frame would exceed it
    // by far.
    EXPECT_LE(server.Requests("/missing/com.gone.png"), static_cast<int>(elapsed / MiniADdIcon_script::kPickDelay) + 1);
}

TEST_F(PromoIcons, the_close_button_hides_the_icon_for_11_seconds) {
    ServeConfig({"/icons/com.good.one.png"});
    MiniADdIcon_script* icon = MakeIcon();
    StartFetch();
    ASSERT_TRUE(RunUntil([&] { return Shown(icon); }));
    icon->OnCrossbtn();
    EXPECT_TRUE(Hidden(icon));
    // 650 frames are about 10.8 s, just short of 11. The 60 frames below bring it to about 11.8 s,
    // when the object must be active again. No download is awaited, so the frames run without
    // pauses.
    for (int i = 0; i < 60 * 10 + 50; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(Hidden(icon));
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(Hidden(icon));
    EXPECT_TRUE(RunUntil([&] { return Shown(icon); }));
}

TEST_F(PromoIcons, offline_the_icons_hide_without_asking_the_network) {
    ServeConfig({"/icons/com.good.one.png"});
    platform::App::SetNetworkReachable(false);
    MiniADdIcon_script* icon = MakeIcon();
    StartFetch();
    EXPECT_TRUE(RunUntil([&] { return Hidden(icon); }, 2));
    // Hiding alone would also follow from a failed request, so the server's log is checked to show
    // that none was made.
    EXPECT_EQ(server.Requests("/config.xml"), 0);
}

}  // namespace

namespace {

// Replays the configuration fuzz corpus: every input is read or refused, and whatever is read
// names only valid ids.
TEST(PromoFuzzCorpus, every_input_is_read_or_refused_and_names_only_valid_ids) {
    const fs::path dir = fs::path(OSTRAK_SOURCE_DIR) / "fuzz/corpus/promo_config";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        CorvaneAds::Clear();
        // A refused input is a valid outcome. Only when the document was read must each listed
        // address yield a valid id.
        if (CorvaneAds::Read_Configuration(text).empty()) {
            for (const std::string& address : CorvaneAds::arrpackages) {
                EXPECT_TRUE(CorvaneAds::Is_Valid_Package_Id(CorvaneAds::GetProductName(address))) << entry.path();
            }
        }
        // The same bytes are also tried as a package id: a cache name exists exactly when the id
        // is valid.
        EXPECT_EQ(MiniADdIcon_script::Cache_Name_Of(text).empty(), !CorvaneAds::Is_Valid_Package_Id(text));
        ++files;
    }
    CorvaneAds::Clear();
    // Keeps the test from passing without having checked anything when the corpus folder is almost
    // empty.
    EXPECT_GT(files, 5);
}

}  // namespace
