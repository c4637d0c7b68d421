#pragma once

#include <QPointer>
#include <QWidget>

#include <string_view>

#include "appmodel/build_profile.h"

class QLabel;
class QPushButton;
class QTimer;

namespace kolbrix {

class Frontend;

inline constexpr std::string_view kInfoCaption = "Kolbrix Info";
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

    // The window's controls, named as on the form.
    QLabel* Image1() const { return Image1_; }
    QLabel* StaticText1() const { return StaticText1_; }
    QLabel* StaticText2() const { return StaticText2_; }
    QLabel* StaticText3() const { return StaticText3_; }
    QPushButton* Button1() const { return Button1_; }
    QTimer* Timer1() const { return Timer1_; }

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
    QLabel* Image1_ = nullptr;
    QLabel* StaticText1_ = nullptr;
    QLabel* StaticText2_ = nullptr;
    QLabel* StaticText3_ = nullptr;
    QPushButton* Button1_ = nullptr;
    QTimer* Timer1_ = nullptr;
    void FormCreate(bool& FirstInfoShow);
    void centreOverMainWindow();
    void showMainWindow();

    QPointer<QWidget> mainWindow_;
    Frontend& user_;
    bool pressed_ = false;
};

}  // namespace kolbrix
