#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "appmodel/build_profile.h"

class QTimer;

namespace Ui {
class StartForm;
}

namespace kolbrix {

class Frontend;

// How long the info window stays: the one of the program start, and every later one.
inline constexpr int kFirstInfoMs = 1000;
inline constexpr int kLaterInfoMs = 5000;

// "Kolbrix Info": logo, product line, version and web address, on top and centred over the
// main window. It shows itself when made and removes itself when its timer fires; a click on
// the window or "Schließen" only hides it earlier, the timer keeps running. The first one of
// the program (FirstInfoShow still true) stays 1 s, every later one 5 s; it clears
// FirstInfoShow. Any number may exist at once.
class TStartForm : public QWidget {
    Q_OBJECT
public:
    TStartForm(QWidget* mainWindow, bool& FirstInfoShow, Frontend& user);
    ~TStartForm() override;

public slots:
    void Timer1Timer();
    void FormClick();
    void Button1Click();
    void StaticText3Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFaces();
    void FormCreate(bool& FirstInfoShow);
    void centreOverMainWindow();
    void showMainWindow();

    std::unique_ptr<Ui::StartForm> ui_;
    QTimer* Timer1_ = nullptr;
    QPointer<QWidget> mainWindow_;
    Frontend& user_;
    bool pressed_ = false;
};

}  // namespace kolbrix
