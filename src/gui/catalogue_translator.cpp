#include "gui/catalogue_translator.h"

#include <QCoreApplication>

#include <string_view>

#include "base/text_catalogue.h"
#include "gui/conversions.h"
#include "gui/form_look.h"

namespace kolbrix::gui {

namespace {

// Qt's own classes (QFileDialog, QPlatformTheme, ...) ask for their English source texts,
// which are no German of ours even where they spell alike.
bool isQtsOwn(const char* context)
{
    return context != nullptr && context[0] == 'Q' && context[1] >= 'A' && context[1] <= 'Z';
}

}  // namespace

QString CatalogueTranslator::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (sourceText == nullptr || currentLanguage() == Language::German || isQtsOwn(context))
        return {};
    const std::string_view german(sourceText);
    const std::string_view text = tx(german);
    // A null answer lets Qt ask the next translator, and in the end keep the source.
    return text == german ? QString() : qs(text);
}

bool installTexts(QCoreApplication& app)
{
    QCoreApplication::installTranslator(new CatalogueTranslator(&app));
    // Qt's own texts are English already.
    return currentLanguage() != Language::German || installGermanQtTexts(app);
}

}  // namespace kolbrix::gui
