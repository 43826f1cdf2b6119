#pragma once

namespace engine::ui {

// Registers every widget type so content can name it; called once by the app.
void RegisterUiTypes();

} // namespace engine::ui
