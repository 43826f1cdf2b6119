/*
 * Runs the main menu's carousel on top of values kept in PlayerPrefs. Start rates the catalogue
 * levels from their stored completion and times, lights star images and sets open flags, then
 * OpenMaps turns those flags into unlocked cards. currentState is the centred card; MoveLeft and
 * MoveRight change it together with the cards' own steps, then refresh the play, reward and mode
 * buttons for it. runMode goes hand in hand with the stored mode string, and loading stops a
 * second load. Ad rewards come back later through the static instance.
 */
#include "game/menu/MenuLogic.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UiTween.h"
#include "game/core/TimeText.h"
#include "game/level/GameMode.h"
#include "game/level/LevelScenes.h"
#include "game/menu/LoadingScreen.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuObjects.h"
#include "game/services/AdManager.h"
#include "game/services/OptionsLogic.h"
#include "platform/GameService.h"

namespace game {

engine::Handle<MenuLogic> MenuLogic::instance;

void MenuLogic::Reflect(engine::reflect::TypeBuilder<MenuLogic>& type) {
    type.Field("loadlevel", &MenuLogic::loadlevel)
        .Field("boxes", &MenuLogic::boxes)
        .Field("levelsText", &MenuLogic::levelsText)
        .Field("intoStars", &MenuLogic::intoStars)
        .Field("areaStars", &MenuLogic::areaStars)
        .Field("l1stars", &MenuLogic::l1stars)
        .Field("officeStars", &MenuLogic::officeStars)
        .Field("sunsetStars", &MenuLogic::sunsetStars)
        .Field("streetStars", &MenuLogic::streetStars)
        .Field("zoneStars", &MenuLogic::zoneStars)
        .Field("chamberStars", &MenuLogic::chamberStars)
        .Field("storageStars", &MenuLogic::storageStars)
        .Field("street2Stars", &MenuLogic::street2Stars)
        .Field("parkingStars", &MenuLogic::parkingStars)
        .Field("towersStar", &MenuLogic::towersStar)
        .Field("skySkaperStars", &MenuLogic::skySkaperStars)
        .Field("constructionStars", &MenuLogic::constructionStars)
        .Field("escapeStars", &MenuLogic::escapeStars)
        .Field("deliveryStars", &MenuLogic::deliveryStars)
        .Field("playBtn", &MenuLogic::playBtn)
        .Field("rewardButton", &MenuLogic::rewardButton)
        .Field("freeRunBtn", &MenuLogic::freeRunBtn)
        .Field("times", &MenuLogic::times)
        .Field("freeRunText", &MenuLogic::freeRunText)
        .Field("comicsScreen", &MenuLogic::comicsScreen)
        .Field("mpButton", &MenuLogic::mpButton)
        .Field("mpRewardBtn", &MenuLogic::mpRewardBtn)
        .Field("tip", &MenuLogic::tip)
        .Field("onCheckpoint", &MenuLogic::onCheckpoint)
        .Field("runMode", &MenuLogic::runMode)
        .Field("once", &MenuLogic::once)
        .Field("loading", &MenuLogic::loading)
        .Field("currentState", &MenuLogic::currentState)
        .Field("loadingScreen", &MenuLogic::loadingScreen);
}

// Linear search over a table of member pointers, so the returned list belongs to this object. The
// match is exact and the keys differ from the field names: "Roof" gives l1stars and "Constract"
// gives constructionStars. A level added to the catalogue needs an entry here, or UpdateStars
// lights no stars for it.
MenuLogic::Images* MenuLogic::StarsOf(std::string_view levelKey) {
    struct Entry {
        std::string_view key;
        Images MenuLogic::*list;
    };
    static constexpr Entry kLists[] = {
        {"Intro", &MenuLogic::intoStars},       {"Area", &MenuLogic::areaStars},
        {"Zone", &MenuLogic::zoneStars},        {"Towers", &MenuLogic::towersStar},
        {"Roof", &MenuLogic::l1stars},          {"Office", &MenuLogic::officeStars},
        {"SunSet", &MenuLogic::sunsetStars},    {"Streets", &MenuLogic::streetStars},
        {"Chamber", &MenuLogic::chamberStars},  {"Storage", &MenuLogic::storageStars},
        {"Streets2", &MenuLogic::street2Stars}, {"Parking", &MenuLogic::parkingStars},
        {"Sky", &MenuLogic::skySkaperStars},    {"Constract", &MenuLogic::constructionStars},
        {"Escape", &MenuLogic::escapeStars},    {"Delivery", &MenuLogic::deliveryStars},
    };
    for (const Entry& entry : kLists) {
        if (entry.key == levelKey) {
            return &(this->*entry.list);
        }
    }
    return nullptr;
}

// The table starts at card 6, so the order of its entries is the order of the cards: card 6 reads
// index 0, officeOpen, and card 16 reads index 10, deliveryOpen. The range check keeps the index
// inside the table; raising kCardCount needs a new flag at its end.
bool* MenuLogic::OpenFlagOf(int card) {
    static constexpr bool MenuLogic::*kFlags[] = {
        &MenuLogic::officeOpen,  &MenuLogic::nightOpen,   &MenuLogic::streetOpen,
        &MenuLogic::chamberOpen, &MenuLogic::storageOpen, &MenuLogic::streets2Open,
        &MenuLogic::parkingOpen, &MenuLogic::skyOpen,     &MenuLogic::constractOpen,
        &MenuLogic::escapeOpen,  &MenuLogic::deliveryOpen};
    if (card < 6 || card > kCardCount) {
        return nullptr;
    }
    return &(this->*kFlags[card - 6]);
}

std::string MenuLogic::BestTimeText(int timeSlot) {
    const float m = engine::PlayerPrefs::GetFloat(MinutesKey(timeSlot));
    const float s = engine::PlayerPrefs::GetFloat(SecondsKey(timeSlot));
    return FormatTime("{0:0}:{1:00}", {m, s});
}

// An unset comicsScreen counts as no cover, so a menu without first-launch screens takes input at
// once.
bool MenuLogic::CarouselInFront() const {
    const engine::GameObject* cover = comicsScreen.Get();
    return !loading && (cover == nullptr || !cover->ActiveInHierarchy());
}

void MenuLogic::Awake() {
    engine::QualitySettings::SetAntiAliasing(0);
    engine::QualitySettings::SetVSyncCount(0);
    engine::QualitySettings::SetTargetFrameRate(60);
    // The player's own volume and frame-rate cap win over the defaults.
    ApplyStoredOptions();
    // Only the presence of the key counts, not its value: once something has stored it, the comics
    // stay hidden.
    if (!engine::PlayerPrefs::HasKey("ShowComics")) {
        SetShown(comicsScreen, true);
    }
    for (const char* obsolete : {"floatY", "floatX"}) {
        if (engine::PlayerPrefs::HasKey(obsolete)) {
            engine::PlayerPrefs::DeleteKey(obsolete);
        }
    }
}

void MenuLogic::Start() {
    // Time slots count from 1 and the list from 0, so slot 1 fills entry 0. A short list or an
    // empty handle just leaves that text untouched.
    for (int n = 1; n <= kBestTimeTexts; ++n) {
        if (n - 1 < static_cast<int>(levelsText.size())) {
            if (engine::ui::Text* text = levelsText[static_cast<size_t>(n - 1)].Get()) {
                text->SetText(BestTimeText(n));
            }
        }
    }
    // Each start of the menu goes back to the single mode, so a free run chosen on an earlier
    // visit does not carry over.
    engine::PlayerPrefs::SetString(kModeKey, kModeSingle);
    if (engine::PlayerPrefs::HasKey("MP_Tab") && engine::PlayerPrefs::GetInt("MP_Tab") == 1) {
        SetShown(mpButton, true);
        SetShown(mpRewardBtn, false);
    }
    // UpdateStars must run before OpenMaps, which reads the open flags it sets.
    UpdateStars();
    OpenMaps();
    instance = this;
}

// Works in one direction only: images are enabled and flags set to true, never the reverse. It can
// therefore run again after the stored keys change, as OpenAllLevels does, but a lower rating
// would not switch lit stars off.
void MenuLogic::UpdateStars() {
    engine::Debug::Log("I update Stars");
    for (const CatalogueLevel& level : kCatalogue) {
        const int completion = engine::PlayerPrefs::GetInt(level.key);
        const float m = engine::PlayerPrefs::GetFloat(MinutesKey(level.timeSlot));
        const float s = engine::PlayerPrefs::GetFloat(SecondsKey(level.timeSlot));
        const StarOutcome outcome = RateLevel(level.key, completion, m, s);
        if (Images* stars = StarsOf(level.key)) {
            // The number of images to light from the left. All takes the whole list whatever its
            // length; Two lights indices 0 and 1. The loop also checks the list's size, so a list
            // with a single image is not overrun.
            const size_t lit = outcome.lit == StarsLit::All   ? stars->size()
                               : outcome.lit == StarsLit::Two ? 2
                               : outcome.lit == StarsLit::One ? 1
                                                              : 0;
            for (size_t i = 0; i < lit && i < stars->size(); ++i) {
                if (engine::ui::Image* image = (*stars)[i].Get()) {
                    image->SetEnabled(true);
                }
            }
        }
        // Level n opens card n + 1. OpenFlagOf gives null below card 6 and past the last card, so
        // those results open nothing here.
        if (outcome.opensNext) {
            if (bool* flag = OpenFlagOf(level.card + 1)) {
                *flag = true;
            }
        }
    }
}

// Carries the flags over to the cards. The loop stays within the range OpenFlagOf accepts, which
// is why its result is dereferenced without a null check. Card 6 is boxes entry 5.
void MenuLogic::OpenMaps() {
    for (int card = 6; card <= kCardCount; ++card) {
        if (*OpenFlagOf(card) && card - 1 < static_cast<int>(boxes.size())) {
            if (MenuButton* box = boxes[static_cast<size_t>(card - 1)].Get()) {
                box->UnlockMap();
            }
        }
    }
    // These two cards depend on a stored key being present, not on the rating of the level before
    // them. The or keeps a flag that is already set.
    parkOpen = parkOpen || engine::PlayerPrefs::HasKey("Park");
    towersOpen = towersOpen || engine::PlayerPrefs::HasKey("Towers");
}

void MenuLogic::ShowModeButton() {
    // Shown, or turned back while its close animation still plays.
    SetShown(freeRunBtn, true);
}

// Cards 3 and 4 are the ones opened by a reward. While their flag is unset the reward button takes
// the place of the play button; on other cards the play button shows, so just one of the two is
// asked to be visible.
void MenuLogic::UpdatePlayButtons() {
    const bool rewardLocked =
        (currentState == 3 && !parkOpen) || (currentState == 4 && !towersOpen);
    SetShown(playBtn, !rewardLocked);
    SetShown(rewardButton, rewardLocked);
}

void MenuLogic::CheckModeButton() {
    if (engine::GameObject* button = freeRunBtn.Get()) {
        if (auto* check = button->GetComponent<CheckpointButton>()) {
            check->CheckStatus(currentState);
        }
    }
}

void MenuLogic::MoveLeft() {
    // Cards before kFirstTimedCard can be passed freely; from there on the next card's flag must
    // be set. On card 16 the lookup asks for card 17, gets null and the carousel stays put, so no
    // separate end check is needed.
    const bool nextOpen = [this] {
        if (currentState < kFirstTimedCard) {
            return true;
        }
        const bool* flag = OpenFlagOf(currentState + 1);
        return flag != nullptr && *flag;
    }();
    if (nextOpen) {
        // Every card steps, not only the visible ones, because each keeps its own state.
        // currentState has to change by one in the same branch or the buttons would describe a
        // different card from the one in the centre.
        for (const auto& box : boxes) {
            if (MenuButton* card = box.Get()) {
                card->ButtonMoveCenter();
            }
        }
        currentState += 1;
        if (currentState >= kFirstTimedCard) {
            ShowModeButton();
        }
    } else {
        ShowModeButton();
    }
    // Explains why the carousel stops while the office card is closed. once is held until
    // TipSequence ends, so repeated presses do not start overlapping tips.
    if (currentState == kFirstTimedCard && !officeOpen && !once) {
        StartSequence(TipSequence());
        once = true;
    }
    // A press drops free run even when the next card is locked and nothing moved. ChangeGameMode
    // is a toggle, so it may only be called here while runMode is true.
    if (runMode) {
        ChangeGameMode();
    }
    UpdatePlayButtons();
    CheckModeButton();
}

void MenuLogic::MoveRight() {
    if (currentState > 1) {
        for (const auto& box : boxes) {
            if (MenuButton* card = box.Get()) {
                card->ButtonBackCenter();
            }
        }
        currentState -= 1;
        // Leaving the timed cards hides the mode button, so free run is ended here too. That sets
        // runMode to false, and the check further down then does not toggle it back on.
        if (currentState == kFirstTimedCard - 1) {
            SetShown(freeRunBtn, false);
            if (runMode) {
                ChangeGameMode();
            }
        }
    }
    if (runMode) {
        ChangeGameMode();
    }
    UpdatePlayButtons();
    CheckModeButton();
}

// Flips between the two modes. The stored string, runMode and the captions change together in each
// branch; a level reads the mode from the store, so changing one without the other would make the
// menu show a mode that is not the stored one.
void MenuLogic::ChangeGameMode() {
    // Each caption's open/close animation is its show or hide.
    if (runMode) {
        SetShown(times, true);
        engine::PlayerPrefs::SetString(kModeKey, kModeSingle);
        SetShown(freeRunText, false);
        SetShown(onCheckpoint, false);
        runMode = false;
    } else {
        SetShown(times, false);
        engine::PlayerPrefs::SetString(kModeKey, kModeFreeRun);
        SetShown(freeRunText, true);
        SetShown(onCheckpoint, true);
        runMode = true;
    }
}

// Suspends for kTipSeconds, 5 seconds, without blocking the menu, then releases once so the tip
// can show again.
engine::Sequence MenuLogic::TipSequence() {
    SetShown(tip, true);
    co_await engine::WaitSeconds{kTipSeconds};
    SetShown(tip, false);
    once = false;
}

void MenuLogic::LoadScene() {
    if (loading) {
        return; // a second press while the first load runs
    }
    LoadingScreen* screen = loadingScreen.Get();
    // Checked before loading is set, so choosing a missing level leaves the carousel usable
    // instead of blocking it for good.
    if (!SceneInBuild(loadlevel)) {
        // A card whose level is not made yet: say so instead of loading.
        engine::Debug::LogFormat("scene {} is not in the build yet", loadlevel);
        if (screen != nullptr) {
            screen->ShowMissing();
        }
        return;
    }
    loading = true;
    // A network mode left in the store is replaced before the load, so a level started from this
    // carousel does not begin in it.
    if (IsNetworkMode()) {
        engine::PlayerPrefs::SetString(kModeKey, kModeSingle);
    }
    if (screen != nullptr) {
        screen->Load(loadlevel);
    } else {
        engine::SceneManager::LoadScene(loadlevel);
    }
}

void MenuLogic::HideBtn() {
    engine::GameObject* button = freeRunBtn.Get();
    if (button == nullptr || !button->ActiveSelf()) {
        return;
    }
    auto* tween = button->GetComponent<engine::ui::UiTween>();
    if (loading && tween != nullptr) {
        tween->SetEnabled(false);
    }
    SetShown(freeRunBtn, false);
}

void MenuLogic::ShowReward() {
    if (AdManager* ads = AdManager::instance.Get()) {
        ads->ShowRewardUnlockLevel(currentState);
    }
}

// Called through the unlockLevel reward sink. It rereads the stored keys so that UpdatePlayButtons
// keeps the play button on later moves, then swaps the buttons at once without waiting for a move.
void MenuLogic::UnlockLevelAds() {
    // The reward stored its key: the card stays playable from now on.
    parkOpen = parkOpen || engine::PlayerPrefs::HasKey("Park");
    towersOpen = towersOpen || engine::PlayerPrefs::HasKey("Towers");
    SetShown(playBtn, true);
    SetShown(rewardButton, false);
}

void MenuLogic::OpenMpReward() {
    if (AdManager* ads = AdManager::instance.Get()) {
        ads->MultiplayerReward();
    }
}

void MenuLogic::UnlockMpButton() {
    // Start checks for this value, so the multiplayer button is shown again the next time the menu
    // opens.
    engine::PlayerPrefs::SetInt("MP_Tab", 1);
    SetShown(mpButton, true);
    SetShown(mpRewardBtn, false);
}

void MenuLogic::OpenGpLeaderboard() {
    platform::GameService& service = platform::GameService::Instance();
    if (!service.IsSignedIn()) {
        service.SignIn();
    }
}

// Writes a completion of 1 over whatever was stored for the timed cards and leaves the earlier
// cards' keys alone. The keys must be written first, since the stars and flags are worked out from
// them.
void MenuLogic::OpenAllLevels() {
    for (const CatalogueLevel& level : kCatalogue) {
        if (level.card >= kFirstTimedCard) {
            engine::PlayerPrefs::SetInt(level.key, 1);
        }
    }
    UpdateStars();
    OpenMaps();
}

} // namespace game
