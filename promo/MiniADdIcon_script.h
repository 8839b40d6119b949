#pragma once
// One promotion icon on a menu screen: shows another game's icon from the configuration, caches
// the image in the data folder, opens that game's store page when tapped and, with a second image
// slot (its first child), slides on to the next game every few seconds.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector.h"

namespace platform {
class Texture;
class Mesh;
class HttpOperation;
}  // namespace platform

namespace Varnak::Ostrak {

class MiniADdIcon_script : public platform::Component {
public:
    bool switchadicon = false;                         ///< rotates through games; cleared without a child
    platform::Ref<platform::GameObject> child;         ///< second image slot used while rotating
    std::shared_ptr<platform::Mesh> quadmesh;          ///< mesh of the mesh display variant
    float speed = 200;                                 ///< slide speed, local units per second

    std::string url;                   ///< image address shown
    std::string tempurl;               ///< image address chosen next
    std::string switchurl;             ///< image address loading for the switch
    std::string tempaddpackage;        ///< package id shown
    std::string switchtempaddpackage;  ///< package id loading for the switch
    std::string miniicon_url;          ///< store page opened on a tap
    std::shared_ptr<platform::Texture> tempaddsprite;        ///< image shown
    std::shared_ptr<platform::Texture> switchtempaddsprite;  ///< image of the next game
    bool checkurl = false;             ///< an icon has been chosen
    bool checkshowadd = false;         ///< the object has a way to display an image
    bool isNicon = false;              ///< the next image is ready
    bool isTransicon = false;          ///< a slide waits for the next image
    platform::Vector3 startMarker;     ///< own local position
    platform::Vector3 endMarker;       ///< the same shifted left by the icon's width
    double startTime = 0;              ///< unscaled time the slide began, s
    float journeyLength = 0;           ///< slide distance, local units
    bool checktransition = false;      ///< a slide is running
    int recursivecalls = 0;            ///< attempts to pick a different game
    int lastPickAttempts = 0;          ///< attempts the last pick took

    static constexpr int kMaxImageSide = 1024;        ///< px; a bigger icon counts as a failed download
    static constexpr std::size_t kMaxImageBytes = 1u << 20;
    static constexpr double kPickDelay = 2;           ///< s of real time until the next game is picked
    static constexpr double kSlideCheckDelay = 4;     ///< s of real time until the first slide check
    static constexpr double kHiddenAfterClose = 11;   ///< s the close button hides the icon

    /// Opens the store page of the game shown (the icon's button).
    void OnMiniaddicon();
    /// Hides the icon and shows it again 11 s later (the close button).
    void OnCrossbtn();
    /// Shows the icon again after a close.
    void OnthisObject();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// The cache file name of a package id ("" for an id that is not valid).
    static std::string Cache_Name_Of(std::string_view package);

private:
    enum class Slot { Shown, Next };
    platform::Routine Load(Slot slot);
    void Pick_Next_Game();
    void Slide_Check();
    void Rearrange();
    void Show(const std::shared_ptr<platform::Texture>& image);
    void Hide_Icon();
    void Start_Rotation_Timers();
    void Cancel_Rotation_Timers();
    std::string Random_Address() const;
    void Set_Image_Enabled(bool on);
    void Set_Next_Slot_Shown(bool on);

    bool started = false;
    bool loadingNext = false;
    double pickAt = -1;        ///< real time the next pick is due, s; negative: none
    double slideCheckAt = -1;  ///< real time the next slide check is due, s; negative: none
    platform::RoutineHandle shownLoad;
    platform::RoutineHandle nextLoad;
};

}  // namespace Varnak::Ostrak
