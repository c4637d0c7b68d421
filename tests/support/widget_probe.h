#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>

namespace kolbrix::testing {

// A window's control by its name on the form; a missing one ends the test with its name.
template <class T = QWidget>
T* control(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(name);
    if (!found)
        qFatal("no control %s of type %s", name, T::staticMetaObject.className());
    return found;
}

// A bench's window looked at by the controls' form names, and the messages its user was
// shown. Bench holds `window` (a pointer to the window) and `link` (a LinkBench).
template <class Bench>
struct WidgetProbe {
    template <class T>
    T* widget(const char* name) const
    {
        return bench().window->template findChild<T*>(name);
    }
    void click(const char* name) { widget<QAbstractButton>(name)->click(); }
    bool checked(const char* name) const { return widget<QAbstractButton>(name)->isChecked(); }
    bool enabled(const char* name) const { return widget<QWidget>(name)->isEnabled(); }
    // Visible as far as the widget itself says, whether or not the window is shown.
    bool shown(const char* name) const { return !widget<QWidget>(name)->isHidden(); }
    QString text(const char* name) const { return widget<QLabel>(name)->text(); }
    QString panel(int index) const { return text(index == 0 ? "StatusPanel0" : "StatusPanel1"); }
    QStringList messages() const
    {
        QStringList out;
        for (const std::string& m : bench().link.recorder.messages)
            out << QString::fromStdString(m);
        return out;
    }

private:
    const Bench& bench() const { return static_cast<const Bench&>(*this); }
};

}  // namespace kolbrix::testing
