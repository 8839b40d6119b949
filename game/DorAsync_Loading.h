#pragma once
// The loading panel: loads the battle scene in the background behind a bar that takes at least
// five seconds to fill, and switches once both the bar and the load are done.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class DorAsync_Loading : public platform::Component {
public:
    /// The loading panel of the running scene; set when the panel is first shown.
    static inline platform::Ref<DorAsync_Loading> instance;

    platform::Ref<platform::Image> loadingSlider;     ///< its fill amount is the bar
    platform::Ref<platform::Text> loadingText;        ///< the percentage
    std::string Mission_Scene = "DorGamePlay";        ///< scene of the mission levels
    std::string Free_Mode_Scene = "DorFreeMode";      ///< scene of free roaming
    static constexpr float Fill_Rate = 0.1f * 2;      ///< bar per second: full after 5 s

    void Awake() override;
    void OnDestroy() override;

    void loadButton();
    void loadButtonFreeMode();
    /// True while a load runs; further requests are ignored until it ends.
    bool Loading() const { return loading_; }

private:
    void start(const std::string& scene);
    platform::Routine Load(std::string scene);
    bool loading_ = false;
};

}  // namespace Varnak::Ostrak
