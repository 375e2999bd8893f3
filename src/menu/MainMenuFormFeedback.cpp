// The field a failed form rule is about stays outlined until the player edits it; the rule's
// message comes and goes on the status overlay as before.

#include "menu/MainMenuManager.h"

namespace housie::menu {

namespace {

// The outline a field's layout gives it, drawn round the field; null without one.
engine::Widget* OutlineOf(engine::Widget* field) {
    return field != nullptr ? field->Find("ErrorOutline") : nullptr;
}

// What an edit changes: an input's text, a toggle's state.
std::string EditedState(const engine::Widget& field) {
    if (field.input) {
        return field.input->text;
    }
    return field.toggle && field.toggle->on ? "on" : "off";
}

}  // namespace

void MainMenuManager::OutlineField(engine::Widget* field) {
    if (engine::Widget* old = OutlineOf(outlined_)) {
        old->SetActive(false);
    }
    outlined_ = field;
    if (engine::Widget* outline = OutlineOf(field)) {
        outline->SetActive(true);
        outlinedText_ = EditedState(*field);
    } else {
        outlined_ = nullptr;
    }
}

void MainMenuManager::ClearOutlineOnceEdited() {
    if (outlined_ != nullptr && EditedState(*outlined_) != outlinedText_) {
        OutlineField(nullptr);
    }
}

}  // namespace housie::menu
