#pragma once

#include <QTranslator>

class QCoreApplication;

namespace kolbrix::gui {

// Answers QCoreApplication::translate, which the forms call for each of their texts, from the
// text catalogue: the form's German is the source. German needs no answer, so the form keeps
// its own text.
class CatalogueTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// The forms' texts and Qt's own (dialog buttons, file dialogs, context menus) in the chosen
// language. Qt's German comes from the installed translations: false where they are missing.
bool installTexts(QCoreApplication& app);

}  // namespace kolbrix::gui
