/*
 * Turns a dropdown entry into a scene name and a preview picture by way of one fixed table. Awake
 * connects the dropdown on this object to ChangeSpr, which sets the picture and stores the scene
 * name for the room creation to read. SceneOfEntry answers from the same table without needing an
 * instance, so both agree on what an entry means.
 */
#include "game/menu/ChangeSprite.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/HandleCodec.h"
#include "engine/ui/Dropdown.h"

#include <array>

namespace game {
namespace {

struct MapEntry {
    std::string_view scene;
    // A pointer to member, since the sprite name is a field of the component and is known only
    // once the table is applied to an instance.
    std::string ChangeSprite::*picture;
};

// Row order is the dropdown order: entry 5 gives scene NightRoof with the sunset picture.
// Inserting a row in the middle shifts every later entry.
const std::array<MapEntry, ChangeSprite::kMapCount> kMaps = {{
    {"level1", &ChangeSprite::roof},
    {"area", &ChangeSprite::area},
    {"area2", &ChangeSprite::area2},
    {"Towers", &ChangeSprite::towers},
    {"Office", &ChangeSprite::office},
    {"NightRoof", &ChangeSprite::sunset},
    {"Street", &ChangeSprite::streets},
    {"Chamber", &ChangeSprite::chamber},
    {"Storage", &ChangeSprite::storage},
    {"MainStreet", &ChangeSprite::streets2},
    {"Parking", &ChangeSprite::parking},
    {"Roofs_2", &ChangeSprite::skyscrapper},
    {"Constraction", &ChangeSprite::constraction},
    {"Escape", &ChangeSprite::escape},
}};

} // namespace

void ChangeSprite::Reflect(engine::reflect::TypeBuilder<ChangeSprite>& type) {
    type.Field("createRoom", &ChangeSprite::createRoom)
        .Field("source", &ChangeSprite::source)
        .Field("roof", &ChangeSprite::roof)
        .Field("area", &ChangeSprite::area)
        .Field("area2", &ChangeSprite::area2)
        .Field("office", &ChangeSprite::office)
        .Field("chamber", &ChangeSprite::chamber)
        .Field("skyscrapper", &ChangeSprite::skyscrapper)
        .Field("parking", &ChangeSprite::parking)
        .Field("storage", &ChangeSprite::storage)
        .Field("streets", &ChangeSprite::streets)
        .Field("sunset", &ChangeSprite::sunset)
        .Field("towers", &ChangeSprite::towers)
        .Field("streets2", &ChangeSprite::streets2)
        .Field("constraction", &ChangeSprite::constraction)
        .Field("escape", &ChangeSprite::escape)
        .Field("SceneNameGame", &ChangeSprite::SceneNameGame);
}

std::string_view ChangeSprite::SceneOfEntry(int entry) {
    return entry >= 0 && entry < kMapCount ? kMaps[static_cast<size_t>(entry)].scene
                                           : std::string_view{};
}

void ChangeSprite::ChangeSpr(int dropvalue) {
    if (dropvalue < 0 || dropvalue >= kMapCount) {
        return;
    }
    const MapEntry& map = kMaps[static_cast<size_t>(dropvalue)];
    // The scene name below is stored even when there is no image to update.
    if (engine::ui::Image* image = source.Get()) {
        image->SetSprite(this->*map.picture);
    }
    SceneNameGame.assign(map.scene);
}

void ChangeSprite::Awake() {
    if (auto* dropdown = GetComponent<engine::ui::Dropdown>()) {
        m_Connection = dropdown->AddChangeHandler([this](int value) { ChangeSpr(value); });
    }
}

} // namespace game
