#pragma once
// One request for a promotion configuration document. The answer goes to a delegate once;
// afterwards the handler forgets it. The address is always a build setting: a document never
// chooses where the next one comes from.
#include <memory>
#include <string>

namespace platform {
class HttpOperation;
}

namespace Varnak::Ostrak::ZarvoAdSdk {

/// Who hears the answer; both slots may be overridden.
class NetworkDelegate {
public:
    virtual ~NetworkDelegate() = default;
    virtual void NetworkCallFailure(const std::string& message) {}
    virtual void NetworkCallSuccess(const std::string& text) {}
};

class NetworkHandler {
public:
    /// The two configuration documents of the build settings.
    enum class Document { UR, AUR };

    explicit NetworkHandler(NetworkDelegate* callback) : delegate(callback) {}
    ~NetworkHandler();

    /// Chooses which configuration document is asked for.
    void seturl(Document document);
    /// Assigning the asking game's package sends the request when the network is reachable.
    void set_Package(std::string package);
    /// Called every frame by the owner: hands a finished answer to the delegate, once.
    void Poll();
    /// True while a request is on its way.
    bool Waiting() const { return static_cast<bool>(request); }

    std::string url;      ///< the address asked for
    std::string Package;  ///< the asking game's package id

private:
    void Answer(bool success, const std::string& text);

    NetworkDelegate* delegate = nullptr;
    std::shared_ptr<platform::HttpOperation> request;
};

}  // namespace Varnak::Ostrak::ZarvoAdSdk
