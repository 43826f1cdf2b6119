#include "game/level/StoreNotice.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace game {

engine::GameObject* StoreNotice::ShowIfAny() {
    const std::string notice = engine::PlayerPrefs::TakeNotice();
    if (notice.empty()) {
        return nullptr;
    }
    engine::GameObject* object = engine::SceneLoader::InstantiateTemplate("store-notice");
    if (object == nullptr) {
        engine::Debug::Log(notice); // no template: the log still has it
        return nullptr;
    }
    engine::GameObject::DontDestroyOnLoad(object);
    if (auto* text = object->GetComponentInChildren<engine::ui::Text>()) {
        text->SetText(notice);
    }
    return object;
}

void StoreNotice::Update() {
    // Real time: a paused game must not keep the notice up forever.
    m_Shown += engine::Time::GetUnscaledDeltaTime();
    if (m_Shown >= kSeconds) {
        engine::Object::Destroy(GetGameObject());
    }
}

} // namespace game
