#include "engine/ui/LocalizedCaption.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextProvider.h"

#include <vector>

namespace engine::ui {
namespace {

// Every caption that exists, also those of inactive panels, so a panel
// opened after a language change already shows the new language.
std::vector<LocalizedCaption*>& Captions() {
    static std::vector<LocalizedCaption*> captions;
    return captions;
}

} // namespace

LocalizedCaption::LocalizedCaption() {
    Captions().push_back(this);
}

LocalizedCaption::~LocalizedCaption() {
    std::erase(Captions(), this);
}

void LocalizedCaption::SetKey(std::string_view key) {
    m_Key.assign(key);
    Refresh();
}

void LocalizedCaption::Refresh() {
    GameObject* object = GetGameObject();
    if (object == nullptr || IsDestroyRequested()) {
        return;
    }
    Text* text = object->GetComponent<Text>();
    if (text == nullptr) {
        if (!m_ReportedMissingText) {
            m_ReportedMissingText = true;
            Debug::LogFormat("LocalizedCaption on {} has no Text to show '{}'", object->GetPath(),
                             m_Key);
        }
        return;
    }
    text->SetText(LookUpText(m_Key));
}

void RefreshAllCaptions() {
    // By index: a lookup may create or destroy captions while we walk.
    std::vector<LocalizedCaption*>& captions = Captions();
    for (size_t i = 0; i < captions.size(); ++i) {
        captions[i]->Refresh();
    }
}

void LocalizedCaption::Reflect(reflect::TypeBuilder<LocalizedCaption>& type) {
    type.Field("key", &LocalizedCaption::m_Key);
}

} // namespace engine::ui
