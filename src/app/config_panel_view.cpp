/*
 * Carries the chip's configuration controls between a ConfigControls value and the widgets of the
 * main window. The constructor records texts, geometry and tab order as the form made them, and
 * these records are the base each later layout starts from, so show() can run again and again
 * without shifts adding up. show() first writes captions, states and visibility, then has
 * arrange() put controls into the places named for them, and last has closeUp() close the gaps
 * that hidden rows leave. read() goes the other way and takes only what the user can change.
 */
#include "app/config_panel_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>
#include <initializer_list>

#include "gui/control_state.h"
#include "gui/conversions.h"
#include "gui/radio_group.h"
#include "ui_main_window.h"

namespace kolbrix::app {

namespace {

// Without a list of items the caller's fallback is used. Empty texts are skipped, so the result
// can be shorter than the list given.
QStringList captions(const ItemTexts* items, const QStringList& otherwise)
{
    if (!items)
        return otherwise;
    QStringList list;
    for (std::size_t i = 0; i < items->texts.size(); ++i)
        if (!items->texts[i].empty())
            list << gui::qs(items->text(i));
    return list;
}

}  // namespace

ConfigPanelView::Box::Box(QCheckBox* w, CheckBoxState ConfigControls::*s)
    : widget(w), state(s), formText(w->text()), formHint(w->toolTip())
{
}

// A row's top is the y of its first widget, so no row may be empty. It is read here, before any
// layout moves the widgets, and stays the fixed grid for closeUp().
ConfigPanelView::Column ConfigPanelView::column(std::vector<std::vector<QWidget*>> rows)
{
    Column c;
    for (const std::vector<QWidget*>& row : rows)
        c.tops.push_back(row.front()->y());
    c.rows = std::move(rows);
    return c;
}

// Rows with something to show take the recorded tops in order from the first. This relies on
// arrange() having just put the widgets back to their form geometry: run twice without that, it
// would shift rows that had already moved.
void ConfigPanelView::closeUp(const Column& c, const std::vector<Moved>& moved)
{
    std::size_t place = 0;
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
        // The row's own controls that stay, and those that stand in its place.
        std::vector<QWidget*> row;
        for (QWidget* w : c.rows[r]) {
            if (std::ranges::none_of(moved, [&](const Moved& m) { return m.widget == w; }))
                row.push_back(w);
            for (const Moved& m : moved)
                if (m.place == w)
                    row.push_back(m.widget);
        }
        // isHidden() asks for the widget's own flag, so this also works while the window itself is
        // not on screen. A row whose controls have all moved elsewhere, with none in their place,
        // is empty here and counts as hidden.
        if (std::ranges::all_of(row, [](const QWidget* w) { return w->isHidden(); }))
            continue;
        // Each control keeps its offset from its row's top. With tops 20, 45 and 70 and the second
        // row hidden, a control at y 72 in the third goes to 45 + 72 - 70 = 47.
        for (QWidget* w : row)
            w->move(w->x(), c.tops[place] + w->y() - c.tops[r]);
        ++place;
    }
}

std::vector<ConfigPanelView::Moved> ConfigPanelView::arrange(const ConfigControls& controls) const
{
    std::vector<std::pair<QWidget*, std::string_view>> places;
    for (const Box& b : boxes_)
        places.emplace_back(b.widget, (controls.*b.state).place);
    for (const Group& g : groups_)
        places.emplace_back(g.widget, (controls.*g.state).place);
    for (const auto& [box, member] : choices_)
        places.emplace_back(box, (controls.*member).place);
    // Back to the form's geometry first, which undoes the moves of the previous call, those of
    // closeUp() included.
    for (const auto& [w, form] : formPlaces_)
        w->setGeometry(form);
    std::vector<Moved> moved;
    for (const auto& [w, name] : places) {
        // An empty name, or one that no recorded widget bears, leaves the control at its form
        // position.
        const auto place = std::ranges::find_if(
            formPlaces_, [&](const auto& p) { return !name.empty() && p.first->objectName() == gui::qs(name); });
        if (place == formPlaces_.end())
            continue;
        // Its place's left edge and width, centred on its height.
        const QWidget* window = w->window();
        // The two controls may have different parents, so the place goes through window
        // coordinates. The recorded rectangle is used, not the current one, as the widget there
        // may itself have been moved in this loop.
        const QRect at(place->first->parentWidget()->mapTo(window, place->second.topLeft()), place->second.size());
        const QPoint topLeft = w->parentWidget()->mapFrom(window, at.topLeft());
        // In a place 24 high, a control 20 high sits 2 pixels lower than the place's top.
        w->setGeometry(topLeft.x(), topLeft.y() + (at.height() - w->height()) / 2, at.width(), w->height());
        moved.push_back({w, place->first});
    }
    // Tab reaches each control where it stands.
    for (const auto& [w, before] : formTabs_)
        if (std::ranges::find(tabMoved_, w) != tabMoved_.end())
            QWidget::setTabOrder(before, w);
    // Cleared only now, because the loop above needs the previous call's list to know which
    // controls to put back in the tab order.
    tabMoved_.clear();
    for (const Moved& m : moved) {
        QWidget::setTabOrder(m.place, m.widget);
        tabMoved_.push_back(m.widget);
    }
    return moved;
}

// The widgets must already be set up and still be as the form made them, since everything recorded
// here counts as the original state.
ConfigPanelView::ConfigPanelView(const Ui::MainWindow& f)
    : boxes_{
          {f.RA5CheckBox, &ConfigControls::RA5CheckBox},
          {f.RA6CheckBox, &ConfigControls::RA6CheckBox},
          {f.WDTECheckBox, &ConfigControls::WDTECheckBox},
          {f.BODENCheckBox, &ConfigControls::BODENCheckBox},
          {f.PWRTECheckBox, &ConfigControls::PWRTECheckBox},
          {f.WRTCheckBox, &ConfigControls::WRTCheckBox},
          {f.LVPCheckBox, &ConfigControls::LVPCheckBox},
          {f.DEBUGCheckBox, &ConfigControls::DEBUGCheckBox},
          {f.CP1CheckBox, &ConfigControls::CP1CheckBox},
          {f.CP0CheckBox, &ConfigControls::CP0CheckBox},
          {f.CPDCheckBox, &ConfigControls::CPDCheckBox},
          {f.ConfigCheckBox, &ConfigControls::ConfigCheckBox},
          {f.DATACheckBox, &ConfigControls::DATACheckBox},
          {f.CCPMXCheckBox, &ConfigControls::CCPMXCheckBox},
          {f.FCMENCheckBox, &ConfigControls::FCMENCheckBox},
          {f.IESOCheckBox, &ConfigControls::IESOCheckBox},
          {f.BOR4VCheckBox, &ConfigControls::BOR4VCheckBox},
      },
      groups_{
          {f.TaktRadioGroup, &ConfigControls::TaktRadioGroup, f.TaktRadioGroup->items()},
          {f.TaktRadioGroup1, &ConfigControls::TaktRadioGroup1, f.TaktRadioGroup1->items()},
      },
      choices_{
          {f.WRTComboBox, &ConfigControls::WRTComboBox},
          {f.OscComboBox, &ConfigControls::OscComboBox},
          {f.BORComboBox, &ConfigControls::BORComboBox},
      },
      columns_{
          column({{f.WDTECheckBox},
                  {f.BODENCheckBox, f.BORComboBox},
                  {f.PWRTECheckBox},
                  {f.WRTCheckBox, f.WRTComboBox},
                  {f.LVPCheckBox},
                  {f.DEBUGCheckBox}}),
          column({{f.CP1CheckBox}, {f.CP0CheckBox}, {f.CPDCheckBox}}),
      },
      oscillatorGroup_(f.OscGroupBox)
{
    for (const Box& b : boxes_)
        formPlaces_.emplace_back(b.widget, b.widget->geometry());
    for (const Group& g : groups_)
        formPlaces_.emplace_back(g.widget, g.widget->geometry());
    for (const auto& [box, member] : choices_)
        formPlaces_.emplace_back(box, box->geometry());
    const QWidget* window = f.WDTECheckBox->window();
    // The focus chain is a ring, so the walk ends when it is back at the window. formTabs_ thus
    // holds the controls in tab order, and restoring them in that order finds each predecessor
    // already back in place.
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (std::ranges::none_of(formPlaces_, [&](const auto& p) { return p.first == w; }))
            continue;
        // Not a group's button: a group makes them anew with its items.
        QWidget* before = w->previousInFocusChain();
        while (before != window
               && (before->focusPolicy() == Qt::NoFocus
                   || std::ranges::any_of(groups_, [&](const Group& g) { return g.widget->isAncestorOf(before); })))
            before = before->previousInFocusChain();
        formTabs_.emplace_back(w, before);
    }
    // The later families' alone; a window without a type shows none of them.
    for (QWidget* later :
         std::initializer_list<QWidget*>{f.WRTComboBox, f.BORComboBox, f.OscGroupBox, f.CCPMXCheckBox, f.BOR4VCheckBox})
        later->hide();
}

void ConfigPanelView::show(const ConfigControls& controls) const
{
    for (const Group& g : groups_) {
        const RadioGroupState& state = controls.*g.state;
        const QStringList items = captions(state.items, g.formItems);
        // The items are replaced only when they differ, since that rebuilds the buttons; signals
        // are blocked so that the rebuild does not look like a user's choice.
        if (g.widget->items() != items) {
            const QSignalBlocker quiet(g.widget);
            g.widget->setItems(items);
        }
        gui::showState(g.widget, state);
    }
    for (const Box& b : boxes_) {
        const CheckBoxState& state = controls.*b.state;
        // An empty caption or hint brings back the form's own, so a text set for one chip does not
        // linger for the next.
        const QString text = state.caption.empty() ? b.formText : gui::qs(state.caption);
        if (b.widget->text() != text)
            b.widget->setText(text);
        const QString hint = state.hint.empty() ? b.formHint : gui::qs(state.hint);
        if (b.widget->toolTip() != hint)
            b.widget->setToolTip(hint);
        gui::showState(b.widget, state);
    }

    for (const auto& [box, member] : choices_) {
        const RadioGroupState& state = controls.*member;
        // Clearing, filling and selecting would each report an index change; blocked for the whole
        // step, none of them does.
        const QSignalBlocker quiet(box);
        const QStringList items = captions(state.items, {});
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        if (shown != items) {
            box->clear();
            box->addItems(items);
        }
        // Set after the items, because clear() drops the selection. An index of -1 selects
        // nothing.
        box->setCurrentIndex(state.itemIndex);
        box->setEnabled(state.enabled);
        box->setVisible(state.visible);
    }
    oscillatorGroup_->setVisible(controls.OscComboBox.visible);
    // Needs the visibility set above, which decides the rows that close up, and must come before
    // closeUp(), which starts from the positions it leaves.
    const std::vector<Moved> moved = arrange(controls);
    for (const Column& c : columns_)
        closeUp(c, moved);
}

// The argument is a copy to fill in: just the check marks and selected indices are overwritten,
// and captions, places and visibility return as they were passed. A combo box without a selection
// gives -1.
ConfigControls ConfigPanelView::read(ConfigControls controls) const
{
    for (const Box& b : boxes_)
        (controls.*b.state).checked = b.widget->isChecked();
    for (const Group& g : groups_)
        (controls.*g.state).itemIndex = g.widget->itemIndex();
    for (const auto& [box, member] : choices_)
        (controls.*member).itemIndex = box->currentIndex();
    return controls;
}

}  // namespace kolbrix::app
