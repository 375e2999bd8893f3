// The player's name in its own script: the menu header and the name input draw a Gujarati or
// Devanagari name through the converter with that language's font; other names stay as they
// are, for the Unicode fonts.

#include "converter/OwnScript.h"
#include "engine/WidgetText.h"
#include "menu/MainMenuManager.h"

namespace housie::menu {

EightBitConverter::IConverter* MainMenuManager::Converter() {
    if (!converterTried_) {
        converterTried_ = true;
        if (makeConverter_) {
            converter_ = makeConverter_();
        }
        if (converter_) {
            converter_->Initialize();
        } else {
            services_.log.Write(
                "#### No text converter: Hindi and Gujarati names stay unconverted");
        }
    }
    return converter_.get();
}

void MainMenuManager::ShowName(engine::Widget& label, const std::string& name) {
    if (!label.text) {
        label.text.emplace();
    }
    if (!nameLabelFont_) {
        nameLabelFont_ = label.text->font;
    }
    const bool indic = EightBitConverter::IndicLanguageOf(name).has_value();
    EightBitConverter::ScriptedText shown =
        EightBitConverter::InOwnScript(name, indic ? Converter() : nullptr);
    label.text->text = std::move(shown.text);
    label.text->font = shown.font.empty() ? *nameLabelFont_ : shown.font;
}

void MainMenuManager::ShowTypedName() {
    if (UsernameInput == nullptr || !UsernameInput->input) {
        return;
    }
    engine::InputPart& input = *UsernameInput->input;
    if (input.text == typedName_) {
        return;
    }
    typedName_ = input.text;
    if (!EightBitConverter::IndicLanguageOf(typedName_)) {
        input.shownText.reset();
        input.shownFont.clear();
        return;
    }
    EightBitConverter::ScriptedText shown = EightBitConverter::InOwnScript(typedName_, Converter());
    input.shownText = std::move(shown.text);
    input.shownFont = std::move(shown.font);
}

}  // namespace housie::menu
