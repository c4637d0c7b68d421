/*
 * Decides which four ID values are in force, those of the loaded file or those of the editor, and
 * models the editor that sets the latter. UpdateID makes the choice from the tick of IDCheckBox
 * and is run again after each change of that box and when the editor closes. The editor works on
 * its own rows, and the image receives them only in FormClose.
 */
#include "appmodel/id_panel.h"

#include <algorithm>

namespace kolbrix {

std::string IdLabelText(const IdArray& values)
{
    // Values are written in decimal, each followed by two spaces: 1, absent, 15, 0 gives "ID: 1
    // xx  15  0  ".
    std::string text = "ID: ";
    for (std::int32_t v : values)
        text += (IsIdPresent(v) ? std::to_string(v) : std::string("xx")) + "  ";
    return text;
}

IdArray IdValuesFromFile(const ImageCells& hexImage)
{
    IdArray values{};
    for (int k = 0; k < 4; ++k)
        values[k] = hexImage[cellOf(idLocation(k))];
    return values;
}

IdEffects UpdateID(MemoryImage& image, IdControls& controls)
{
    IdEffects fx;
    const bool fromFile = controls.IDCheckBox.checked;
    image.IdValues = fromFile ? IdValuesFromFile(image.HexImage) : image.EditorIdValues;
    controls.IDLabel = IdLabelText(image.IdValues);
    const bool nonePresent = std::ranges::none_of(image.IdValues, IsIdPresent);

    if (fromFile && nonePresent) {
        // The handler of the unticked box shows the editor's values; this pass still dims them.
        SetIDCheckBox(image, controls, false);
        fx.statusPanel1 = std::string(tx(image.HexFileLoaded ? kNoIdInFileText : kNoHexFileText));
    }
    controls.IDLabelEnabled = !nonePresent;
    return fx;
}

IdEffects IDCheckBoxClick(MemoryImage& image, IdControls& controls)
{
    controls.ToolButton12Enabled = !controls.IDCheckBox.checked;
    IdEffects fx = UpdateID(image, controls);
    // The first pass may have unticked the box and left the label dimmed for the file's missing
    // IDs. This pass then sees the unticked box and sets the label's state by the editor's values.
    IdEffects second = UpdateID(image, controls);
    if (second.statusPanel1)
        fx.statusPanel1 = second.statusPanel1;
    return fx;
}

IdEffects SetIDCheckBox(MemoryImage& image, IdControls& controls, bool checked)
{
    // Returning on an unchanged state keeps the handler from running without a change, as a widget
    // would.
    if (controls.IDCheckBox.checked == checked)
        return {};
    controls.IDCheckBox.checked = checked;
    return IDCheckBoxClick(image, controls);
}

// ---- IdEditorModel ---------------------------------------------------------------------

IdEditorModel::IdEditorModel()
{
    for (int x = 0; x < 4; ++x)
        rows_[x].label = "ID " + std::to_string(x);
}

void IdEditorModel::FormActivate(const MemoryImage& image)
{
    for (int x = 0; x < 4; ++x) {
        setChecked(x, IsIdPresent(image.EditorIdValues[x]), image);
        // Runs even when the tick did not change, so unsaved positions are dropped.
        CheckBoxClick(x, image);
    }
}

void IdEditorModel::CheckBoxClick(int x, const MemoryImage& image)
{
    IdEditorRow& row = rows_[x];
    if (row.checked) {
        row.trackBarEnabled = true;
        setPosition(x, image.EditorIdValues[x] & 0xF);
        row.labelEnabled = true;
        // Needed besides TrackBarChange, which setPosition skips when the position stays the same:
        // ticking a row whose value is 0 would otherwise leave "xx" standing.
        row.label = std::to_string(row.position);
    } else {
        row.trackBarEnabled = false;
        setPosition(x, 0);
        row.labelEnabled = false;
        // Must follow setPosition, whose TrackBarChange writes "0" into the label when the slider
        // moves back.
        row.label = "xx";
    }
}

void IdEditorModel::TrackBarChange(int x) { rows_[x].label = std::to_string(rows_[x].position); }

void IdEditorModel::GroupBoxClick(int x, const MemoryImage& image) { setChecked(x, true, image); }

IdEffects IdEditorModel::FormClose(MemoryImage& image, IdControls& mainControls) const
{
    image.EditorIdValues = values();
    return UpdateID(image, mainControls);
}

void IdEditorModel::setChecked(int x, bool checked, const MemoryImage& image)
{
    if (rows_[x].checked == checked)
        return;
    rows_[x].checked = checked;
    CheckBoxClick(x, image);
}

void IdEditorModel::setPosition(int x, int position)
{
    // Clamped before the comparison, so 20 on a slider already at 15 counts as no change.
    position = std::clamp(position, 0, 15);
    if (rows_[x].position == position)
        return;
    rows_[x].position = position;
    TrackBarChange(x);
}

IdArray IdEditorModel::values() const
{
    IdArray v{};
    for (int x = 0; x < 4; ++x)
        v[x] = rows_[x].checked ? rows_[x].position : kAbsentId;
    return v;
}

}  // namespace kolbrix
