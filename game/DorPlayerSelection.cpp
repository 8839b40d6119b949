/*
 * Runs a garage screen where one tank at a time is on show and can be bought or chosen. Browsing
 * and direct selection both end in show(), which records the tank number in the static
 * activeObjectIdx. Update then reads that tank's unlock flag from the store and keeps the result
 * in isLocked. Play branches on isLocked: an unlocked tank becomes the stored choice, a locked one
 * goes on to the purchase in ShowDialogs. A purchase only writes the store, and the next Update
 * picks the new flag up. Awake has to come first, because it fills the price list that Count()
 * depends on.
 */
#include "game/DorPlayerSelection.h"

#include <algorithm>
#include <string>

#include "game/CustomAnalytics.h"
#include "game/Progress_Keys.h"
#include "kit/battle/Tank_Row_CS.h"
#include "kit/battle/Tank_Table.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app.h"
#include "platform/store/store.h"

namespace Varnak::Ostrak {

namespace {
// The quoted names are independent of the C++ members, so renaming a member here does not rename
// what it is registered as.
const platform::Register<DorPlayerSelection> type("DorPlayerSelection", [](auto& t) {
    t.template base<platform::Component>();
    t.field("totalEarningTxt", &DorPlayerSelection::totalEarningTxt);
    t.field("PlayerPrice", &DorPlayerSelection::PlayerPrice);
    t.field("playButton", &DorPlayerSelection::playButton);
    t.field("Lock", &DorPlayerSelection::Lock);
    t.field("BuyButton", &DorPlayerSelection::BuyButton);
    t.field("insuficientCash", &DorPlayerSelection::insuficientCash);
    t.field("leftButton", &DorPlayerSelection::leftButton);
    t.field("rightButton", &DorPlayerSelection::rightButton);
    t.field("PlayerList", &DorPlayerSelection::PlayerList);
    t.field("PlayersPrice", &DorPlayerSelection::PlayersPrice);
    t.field("Specifications", &DorPlayerSelection::Specifications);
    t.message("NextPlayer", &DorPlayerSelection::NextPlayer);
    t.message("Previousplayer", &DorPlayerSelection::Previousplayer);
    t.message("SelectPlayer", &DorPlayerSelection::SelectPlayer);
    t.message("Play", &DorPlayerSelection::Play);
    t.message("ShowDialogs", &DorPlayerSelection::ShowDialogs);
    t.message("Freecash", &DorPlayerSelection::Freecash);
    t.message("EnableMenu", &DorPlayerSelection::EnableMenu);
    t.message("Bact_To_MainMenu", &DorPlayerSelection::Bact_To_MainMenu);
    t.message("increasetext", &DorPlayerSelection::increasetext);
    t.message("showvideo", &DorPlayerSelection::showvideo);
    t.message("Wait", &DorPlayerSelection::Wait);
});

// Tolerates an unset reference, so a garage without, say, a Lock overlay still works.
void setActive(const platform::Ref<platform::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// Searches the scene only while no garage is registered and keeps what it finds. With no active
// scene the result is null.
DorPlayerSelection* DorPlayerSelection::Instance() {
    if (!_instance)
        if (platform::Scene* scene = platform::Scene::active()) _instance = scene->FindObjectOfType<DorPlayerSelection>();
    return _instance.get();
}

int DorPlayerSelection::Count() const {
    // With 7 models, 7 prices and 6 cards the count is 6, and the seventh model is never reached
    // by browsing.
    return static_cast<int>(std::min({PlayerList.size(), PlayersPrice.size(), Specifications.size()}));
}

// Stops at the first model without a row instead of skipping it, because a price is matched to its
// tank by position alone. If the third of five tanks has no row, the result holds two prices and
// Count() is at most 2; skipping would give tank 2 the price of tank 3.
std::vector<int> DorPlayerSelection::Table_Prices(const std::vector<platform::Ref<platform::GameObject>>& tanks) {
    std::vector<int> prices;
    for (const auto& tank : tanks) {
        const Tank_Row_CS* named = tank ? tank->GetComponent<Tank_Row_CS>() : nullptr;
        const Tank_Figures* row = named ? Tank_Table::Get().Find(named->Tank) : nullptr;
        if (!row) {
            platform::Log::Error("the garage's tank " + std::to_string(prices.size()) +
                                 " names no row of the tank table, so it has no price; the list ends before it");
            break;
        }
        prices.push_back(row->Price);
    }
    return prices;
}

// A negative price counts as 0, so a purchase can never add coins. Needs n within PlayersPrice.
int DorPlayerSelection::price(int n) const { return std::max(0, PlayersPrice[static_cast<size_t>(n)]); }

// A tank number without a flag name counts as locked, which ShowDialogs matches by refusing to
// sell it.
bool DorPlayerSelection::Locked(int n) {
    const std::string_view flag = Progress_Keys::Unlock_Flag(n);
    return flag.empty() || platform::Store::global().GetInt(flag) != 1;
}

// Needs 0 <= n < Count(), since n indexes three lists unchecked; the callers clamp or test it
// first. Everything is switched off before the one model and card are switched on, so the result
// does not depend on what was visible before.
void DorPlayerSelection::show(int n) {
    activeObjectIdx = n;
    for (auto& tank : PlayerList) setActive(tank, false);
    setActive(PlayerList[static_cast<size_t>(n)], true);
    for (auto& card : Specifications) setActive(card, false);
    setActive(Specifications[static_cast<size_t>(n)], true);
    if (PlayerPrice) PlayerPrice->text = "$" + std::to_string(PlayersPrice[static_cast<size_t>(n)]);
    platform::Log::Line("the current player index is" + std::to_string(n));
}

void DorPlayerSelection::Awake() {
    _instance = this;
    // Prices set on the component win; the table is consulted only for an empty list. This must
    // precede the length check and Count().
    if (PlayersPrice.empty()) PlayersPrice = Table_Prices(PlayerList);
    if (PlayerList.size() != PlayersPrice.size() || PlayerList.size() != Specifications.size())
        platform::Log::Error(gameObject().name() + ": DorPlayerSelection lists differ in length (" +
                             std::to_string(PlayerList.size()) + " tanks, " + std::to_string(PlayersPrice.size()) +
                             " prices, " + std::to_string(Specifications.size()) + " cards); the shortest counts");
    // Tank 0 goes through the same flag test as the others, so its flag is written at every start.
    // Without it a fresh store would leave the player with no unlocked tank.
    platform::Store::global().SetInt(Progress_Keys::Unlock_Flag(0), 1);
    // An empty garage shows nothing, as show() would index empty lists.
    if (Count() > 0) show(Progress_Keys::Index(Progress_Keys::Player, Count()));
}

void DorPlayerSelection::Start() {
    platform::AudioListener::setVolume(1);
    platform::Time::setTimeScale(1);
    platform::App::SetScreenSleepTimeout(platform::App::kNeverSleep);
    // The garage tanks are physical and rest on their wheels only with the tank layer rules.
    Layer_Settings_CS::Layers_Collision_Settings();
    isLocked = false;
}

// Reading the flag and the balance again each frame is what lets a purchase or a newly browsed
// tank reach the buttons without a call from that code.
void DorPlayerSelection::Update() {
    setActive(Lock, isLocked);
    setActive(BuyButton, isLocked);
    setActive(playButton, !isLocked);
    if (totalEarningTxt) totalEarningTxt->text = std::to_string(platform::Store::global().GetInt(Progress_Keys::EarnCoins));
    isLocked = Locked(activeObjectIdx);
}

// Clears the registration only if it is still this object's own; another garage may have
// registered itself in its Awake already.
void DorPlayerSelection::OnDestroy() {
    if (_instance == this) _instance.reset();
}

// Moves right and stops at the last tank. With 4 tanks the index runs 1, 2, 3, and reaching 3
// disables the right button; a further call makes it 4, which is brought back to 3.
void DorPlayerSelection::NextPlayer() {
    const int count = Count();
    if (count == 0) return;
    ++vehicleindex;
    if (vehicleindex < count - 1) {
        if (leftButton) leftButton->interactable = true;
    } else {
        vehicleindex = count - 1;
        if (rightButton) rightButton->interactable = false;
    }
    show(vehicleindex);
}

// The counterpart to the left: the index stops at 0, where the left button is disabled, and above
// 0 the right button is usable again.
void DorPlayerSelection::Previousplayer() {
    if (Count() == 0) return;
    --vehicleindex;
    if (vehicleindex <= 0) {
        vehicleindex = 0;
        if (leftButton) leftButton->interactable = false;
    } else {
        if (rightButton) rightButton->interactable = true;
    }
    show(vehicleindex);
}

// Rejects numbers outside the list before show() uses them as an index.
void DorPlayerSelection::SelectPlayer(int id) {
    if (id < 0 || id >= Count()) {
        platform::Log::Error(gameObject().name() + ": SelectPlayer(" + std::to_string(id) + ") is not a tank of the list");
        return;
    }
    show(id);
}

// Relies on isLocked as the last Update left it. Buying does not also choose the tank; that takes
// another Play once it is unlocked.
void DorPlayerSelection::Play() {
    platform::Store& store = platform::Store::global();
    if (isLocked) {
        ShowDialogs();
    } else {
        store.SetInt(Progress_Keys::Player, activeObjectIdx);
        platform::Log::Line("Player selected :" + std::to_string(store.GetInt(Progress_Keys::Player)));
    }
    CustomAnalytics::logLevelStarted("Player", std::to_string(store.GetInt(Progress_Keys::Player)));
}

void DorPlayerSelection::ShowDialogs() {
    const int n = activeObjectIdx;
    platform::Store& store = platform::Store::global();
    // Tank 0 is never for sale; a seventh tank is paid from the second counter.
    const char* account = n == 6 ? Progress_Keys::TotalEarning : Progress_Keys::EarnCoins;
    const std::string_view flag = Progress_Keys::Unlock_Flag(n);
    const bool forSale = n >= 1 && n < Count() && !flag.empty();
    // The flag must still read 0, so a tank already bought is not charged twice, even if isLocked
    // has not been updated yet. With a balance of 500 and a price of 300 the account is left at
    // 200 and the flag becomes 1; a balance equal to the price also suffices.
    if (forSale && store.GetInt(account) >= price(n) && store.GetInt(flag) == 0) {
        store.SetInt(account, store.GetInt(account) - price(n));
        store.SetInt(flag, 1);
        platform::Log::Line("bought tank " + std::to_string(n) + " for " + std::to_string(price(n)));
        return;
    }
    setActive(insuficientCash, true);
}

void DorPlayerSelection::Freecash() {
    const int total = Progress_Keys::Add(Progress_Keys::TotalEarning, 100);
    if (totalEarningTxt) totalEarningTxt->text = std::to_string(total);
}

void DorPlayerSelection::increasetext() { Freecash(); }

// Toggles the menu by its own active flag, so the same button can open and close it.
void DorPlayerSelection::EnableMenu(platform::GameObject* activemenu) {
    if (activemenu) activemenu->SetActive(!activemenu->activeSelf());
}

void DorPlayerSelection::Bact_To_MainMenu() { platform::SceneManager::LoadScene("DorMainMenu"); }

void DorPlayerSelection::Wait() { setActive(insuficientCash, false); }

}  // namespace Varnak::Ostrak
