#pragma once
// The garage: one tank of the list on show with its card and price, browsing, buying with coins
// and storing the chosen tank.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class DorPlayerSelection : public platform::Component {
public:
    platform::Ref<platform::Text> totalEarningTxt;                 ///< shows the coin balance
    platform::Ref<platform::Text> PlayerPrice;                     ///< price of the tank on show
    platform::Ref<platform::GameObject> playButton;                ///< shown while the tank is unlocked
    platform::Ref<platform::GameObject> Lock;                      ///< lock overlay, shown while locked
    platform::Ref<platform::GameObject> BuyButton;                 ///< shown while locked
    platform::Ref<platform::GameObject> insuficientCash;           ///< notice: the coins do not suffice
    platform::Ref<platform::Button> leftButton;                    ///< previous
    platform::Ref<platform::Button> rightButton;                   ///< next
    std::vector<platform::Ref<platform::GameObject>> PlayerList;      ///< tank models; position = tank number
    std::vector<int> PlayersPrice;                                    ///< coins per tank, same order; empty: the tank table's
    std::vector<platform::Ref<platform::GameObject>> Specifications;  ///< one card per tank, same order
    bool isLocked = false;                                         ///< the tank on show is locked (per frame)

    static inline int activeObjectIdx = 0;  ///< tank number on show
    int vehicleindex = 0;                   ///< browse position of previous and next

    /// The garage of the running scene (searched for on first request), or null.
    static DorPlayerSelection* Instance();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void NextPlayer();
    void Previousplayer();
    void SelectPlayer(int id);
    /// Stores the tank on show as the choice, or tries to buy it while it is locked.
    void Play();
    /// Buys the tank on show when the coins suffice, else shows the notice.
    void ShowDialogs();
    void Freecash();
    void EnableMenu(platform::GameObject* activemenu);
    void Bact_To_MainMenu();
    void increasetext();
    void showvideo() {}
    /// Hides the insufficient-coins notice.
    void Wait();

    /// Whether tank `n` is locked: tanks 0..5 by "Player1".."Player6", a seventh by "Player7";
    /// unlocked exactly when the flag reads 1.
    static bool Locked(int n);
    /// Number of tanks: the shortest of the three lists, so no position reads past one of them.
    int Count() const;
    /// The tank table's prices of the models, in order, up to the first model that names no row.
    static std::vector<int> Table_Prices(const std::vector<platform::Ref<platform::GameObject>>& tanks);

private:
    static inline platform::Ref<DorPlayerSelection> _instance;
    void show(int n);
    int price(int n) const;
};

}  // namespace Varnak::Ostrak
