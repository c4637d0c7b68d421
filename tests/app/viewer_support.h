#pragma once
// What the viewer tests share: real activation of a window offscreen, and the main window on
// a simulated board with its boxes recorded.

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QtTest>

#include "app_bench.h"

namespace kolbrix::testing {

// Makes w the active window through the window system, as a click on it would; another
// window is activated first so that w sees a new activation even if it was active.
inline bool activate(QWidget* w)
{
    static QWidget* other = [] {
        auto* o = new QWidget;
        o->setObjectName("OtherWindow");
        o->resize(40, 40);
        return o;
    }();
    other->show();
    other->activateWindow();
    if (!QTest::qWaitForWindowActive(other))
        return false;
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// The text box uses a face whose characters all have one width.
inline bool fixedPitch(const QPlainTextEdit* memo)
{
    const QFontInfo info(memo->font());
    const QFontMetrics m(memo->font());
    return info.fixedPitch() && m.horizontalAdvance('i') == m.horizontalAdvance('W');
}

// The main window on a simulated board, started, with the recorder's messages reset.
struct ViewerBench : AppBench {
    explicit ViewerBench(std::vector<std::string> arguments = {})
    {
        start(std::move(arguments));
        link.recorder.messages.clear();
    }
    AppModel& model() { return window->model(); }
    // What the viewers are given.
    const MemoryImage& image() { return model().image(); }
    const ChipState& chip() { return model().chip(); }
    const BuildProfile& profile() { return model().profile(); }
    Frontend& display() { return window->display(); }
    QStringList takeMessages()
    {
        QStringList out = messages();
        link.recorder.messages.clear();
        return out;
    }
};

}  // namespace kolbrix::testing
