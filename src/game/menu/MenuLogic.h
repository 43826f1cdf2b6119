#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menu/LevelCatalogue.h"

#include <string_view>
#include <vector>

namespace game {

class MenuButton;
class LoadingScreen;

// The main menu: the level catalogue on a carousel of 16 cards, the stars
// and best times read from the stored keys, the unlock chain, the switch
// between timed and free-run play and the reward unlocks.
class MenuLogic final : public engine::Component {
    PARKOUR_COMPONENT(MenuLogic, engine::Component)

public:
    using Images = std::vector<engine::Handle<engine::ui::Image>>;

    // Set at the end of the menu's start.
    static engine::Handle<MenuLogic> instance;

    int loadlevel = 0;
    std::vector<engine::Handle<MenuButton>> boxes;            // card n = entry n - 1
    std::vector<engine::Handle<engine::ui::Text>> levelsText; // best times of cards 5..15
    Images intoStars, areaStars, l1stars, officeStars, sunsetStars, streetStars, zoneStars,
        chamberStars, storageStars, street2Stars, parkingStars, towersStar, skySkaperStars,
        constructionStars, escapeStars, deliveryStars;
    engine::Handle<engine::GameObject> playBtn;
    engine::Handle<engine::GameObject> rewardButton;
    engine::Handle<engine::GameObject> freeRunBtn;
    engine::Handle<engine::GameObject> times;
    engine::Handle<engine::GameObject> freeRunText;
    engine::Handle<engine::GameObject> comicsScreen;
    engine::Handle<engine::GameObject> mpButton;
    engine::Handle<engine::GameObject> mpRewardBtn;
    engine::Handle<engine::GameObject> tip;
    engine::Handle<engine::GameObject> onCheckpoint;
    bool runMode = false;
    bool once = false;
    bool loading = false;
    int currentState = 1;
    bool parkOpen = false, towersOpen = false, officeOpen = false, nightOpen = false,
         streetOpen = false, chamberOpen = false, storageOpen = false, streets2Open = false,
         parkingOpen = false, skyOpen = false, constractOpen = false, escapeOpen = false,
         deliveryOpen = false;
    // The loading screen the play button hands its load to (optional).
    engine::Handle<LoadingScreen> loadingScreen;

    static constexpr float kTipSeconds = 5.0f;

    static void Reflect(engine::reflect::TypeBuilder<MenuLogic>& type);

    void UpdateStars();
    void OpenMaps();
    // Advance to the next card.
    void MoveLeft();
    // Back to the previous card.
    void MoveRight();
    void ChangeGameMode();
    void LoadScene();
    void HideBtn();
    void ShowReward();
    void UnlockLevelAds();
    void OpenMpReward();
    void UnlockMpButton();
    void OpenGpLeaderboard();
    void OpenAllLevels();

    // The star images of a catalogue level; null for a key that is none.
    Images* StarsOf(std::string_view levelKey);
    // The open flag that records card n as reachable (cards 6..16); null otherwise.
    bool* OpenFlagOf(int card);
    // False while the first-launch screens cover the carousel or a level
    // is loading: swipes and keys then leave the cards alone.
    bool CarouselInFront() const;
    // The best-time text of level n as the cards show it ("1:06").
    static std::string BestTimeText(int timeSlot);

private:
    void Awake() override;
    void Start() override;
    engine::Sequence TipSequence();
    void ShowModeButton();
    void UpdatePlayButtons();
    void CheckModeButton();
};

} // namespace game
