#pragma once
// Scene and template files: parse, validate against the component registry, build.
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;
class Scene;

struct LoadError {
    std::string file;     ///< the file as named to the loader
    std::string path;     ///< JSON pointer of the offending value ("" for the whole file)
    std::string message;  ///< what was expected or went wrong
    /// "file: /json/path: message" on one line.
    std::string text() const;
};

/// Runs on every loaded template and scene tree after all its objects exist and before any Awake
/// (generators of running gear and turrets hook in here).
using TreeProcessor = std::function<void(GameObject& root)>;
void AddTreeProcessor(std::string name, TreeProcessor processor);

/// Folder that asset names are relative to (default: the source tree's assets/).
std::string AssetsDir();
void SetAssetsDir(std::string dir);
/// The file of an asset name: "templates/shell_ap" -> <assets>/templates/shell_ap.json.
std::string AssetFile(std::string_view asset);

/// Builds the file's objects into `scene`. On any error nothing is left behind and every error is
/// reported (also to the log); returns false.
bool LoadSceneFile(const std::string& file, Scene& scene, std::vector<LoadError>* errors = nullptr);
/// Same from text already read; `label` names it in errors.
bool LoadSceneText(std::string_view text, const std::string& label, Scene& scene,
                   std::vector<LoadError>* errors = nullptr);

/// Parses the text of a scene or template file; touches nothing shared, so any thread may call it.
/// `consumed`, when given, follows the bytes read so far (a background load's progress).
bool ParseSceneText(std::string_view text, const std::string& label, nlohmann::json& doc,
                    std::vector<LoadError>& errors, std::atomic<size_t>* consumed = nullptr);
/// Template files parsed ahead, by asset name ("templates/shell_ap").
using ParsedTemplates = std::map<std::string, nlohmann::json, std::less<>>;
/// Reads and parses the templates a parsed file names ("template" keys, {"asset": "templates/..."}
/// values) and the ones those name, skipping any already in `out`; any thread may call it. A file
/// that cannot be read or parsed is left out: loading it later reports the error.
void ParseNamedTemplates(const nlohmann::json& doc, ParsedTemplates& out);
/// Builds a parsed file into `scene` like LoadSceneText; errors are reported the same way.
/// Templates not yet loaded are taken from `templates` when there, instead of their files.
bool LoadSceneDocument(const nlohmann::json& doc, const std::string& label, Scene& scene,
                       std::vector<LoadError>* errors = nullptr, const ParsedTemplates* templates = nullptr);
/// Reads a whole data file under the size cap; false (with the reason in `why`) when it cannot.
bool ReadTextFile(const std::string& file, std::string& out, std::string* why = nullptr);

/// Deepest nesting of objects a scene or template file may have.
constexpr int kMaxTreeDepth = 256;

/// The root of a template asset in the running engine's template store; loaded once, null on error.
GameObject* LoadTemplate(std::string_view asset, std::vector<LoadError>* errors = nullptr);
/// Forgets cached templates (tests that edit files).
void ClearTemplateCache();

}  // namespace platform
