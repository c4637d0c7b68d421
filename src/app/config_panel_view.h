#pragma once

#include <QRect>
#include <QStringList>

#include <utility>
#include <vector>

#include "appmodel/config_panel.h"

class QCheckBox;
class QComboBox;
class QWidget;

namespace Ui {
class MainWindow;
}

namespace kolbrix::gui {
class TRadioGroup;
}

namespace kolbrix::app {

// The main window's configuration controls and the field of the panel model each one
// shows: one table for both ways, the model onto the widgets and the user's ticks back.
class ConfigPanelView {
public:
    explicit ConfigPanelView(const Ui::MainWindow& form);

    // Every control as the model says, without running a handler.
    void show(const ConfigControls& controls) const;
    // The ticks and items the user set, over the rest of `controls`.
    ConfigControls read(ConfigControls controls) const;

private:
    struct Group {
        gui::TRadioGroup* widget;
        RadioGroupState ConfigControls::*state;
        QStringList formItems;  // the captions a family without its own names shows
    };
    struct Box {
        Box(QCheckBox* w, CheckBoxState ConfigControls::*s);
        QCheckBox* widget;
        CheckBoxState ConfigControls::*state;
        QString formText;  // the caption where the type gives none
        QString formHint;  // the tooltip where the type gives none
    };
    // Controls that stand one below the other: the rows below a hidden one move up into its
    // place, so a type without some of the bits shows no gaps. A row holds the controls that
    // share one place (a box and the drop-down that stands in for it).
    struct Column {
        std::vector<std::vector<QWidget*>> rows;
        std::vector<int> tops;  // the form's row places
    };
    // A control that a type shows in the place of another.
    struct Moved {
        QWidget* widget;
        QWidget* place;
    };
    static Column column(std::vector<std::vector<QWidget*>> rows);
    static void closeUp(const Column& c, const std::vector<Moved>& moved);
    // Every control in its form place, then the moved ones in theirs.
    std::vector<Moved> arrange(const ConfigControls& controls) const;
    std::vector<Box> boxes_;
    std::vector<Group> groups_;
    // The drop-downs: write ranges, the eight oscillator modes in a group of their own and
    // the brown-out modes.
    std::vector<std::pair<QComboBox*, RadioGroupState ConfigControls::*>> choices_;
    std::vector<Column> columns_;
    std::vector<std::pair<QWidget*, QRect>> formPlaces_;
    // The controls in the form's Tab order, each with the control Tab leaves before it, and
    // those the type shown last took out of it.
    std::vector<std::pair<QWidget*, QWidget*>> formTabs_;
    mutable std::vector<QWidget*> tabMoved_;
    QWidget* oscillatorGroup_;
};

}  // namespace kolbrix::app
