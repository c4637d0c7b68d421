#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <span>

#include "base/text_catalogue.h"

namespace Ui {
class HelpWindow;
}

namespace kolbrix::gui {

// The help topics by number, as F1 and the windows ask for them.
struct HelpTopic {
    int number;
    const char* title;  // German, as the contents page lists it; tx() gives the reader's
};
std::span<const HelpTopic> helpTopics();

// The page of a topic inside the program's resources in the chosen language
// ("qrc:/help/120.html", in English "qrc:/help/en/120.html"); the contents page is
// "Inhalt.html" in the same folder. Both languages have the same pages by the same names,
// so links between pages stay in the language they started in.
QString helpPageFolder(Language language);
QString helpPageUrl(int topic);
QString helpContentsUrl();

// A small browser over the help pages: links between pages work, "Inhalt" leads back.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);
    ~THelpWindow() override;

    // Shows the page of the topic; an unknown number shows the contents.
    void showTopic(int topic);
    void showContents();
    // The topic on show, 0 for the contents page.
    int topic() const;

private:
    std::unique_ptr<Ui::HelpWindow> ui_;
};

// Opens the help window at a topic, or at the contents. One help window is kept per
// top-level window and reused; it goes with that window.
THelpWindow* showHelp(int topic, QWidget* parent = nullptr);
THelpWindow* showHelpContents(QWidget* parent = nullptr);

// F1 on the control, or on anything inside it that has no topic of its own, opens the topic.
void installHelpKey(QWidget* control, int topic);

}  // namespace kolbrix::gui
