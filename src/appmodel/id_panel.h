#pragma once

// The four ID locations: which values are programmed (file or editor), the main window's
// label, and the ID editor window's controls, without widgets.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "appmodel/config_panel.h"
#include "image/memory_image.h"

namespace kolbrix {

inline constexpr std::string_view kNoIdInFileText = txNoop("keine ID-Information im HEX-File enthalten");
inline constexpr std::string_view kIdLabelDesignText = "ID: xx xx xx xx";

using IdArray = std::array<std::int32_t, 4>;

inline bool IsIdPresent(std::int32_t value) { return (value & 0x8000) == 0; }

// "ID: " and every value in decimal, or "xx" when absent, each followed by two blanks.
std::string IdLabelText(const IdArray& values);
// HexImage cells 0x2000-0x2003, zero-extended (an absent cell stays 65535).
IdArray IdValuesFromFile(const ImageCells& hexImage);

// The main window's ID controls.
struct IdControls {
    CheckBoxState IDCheckBox;  // "ID-Locations": the IDs come from the file
    bool ToolButton12Enabled = true;  // "ID Editor"
    std::string IDLabel{kIdLabelDesignText};
    bool IDLabelEnabled = false;
    bool operator==(const IdControls&) const = default;
};

struct IdEffects {
    std::optional<std::string> statusPanel1;  // new text of status panel 1
};

// IdValues from the file or the editor, and the label. Unticks "ID-Locations" (running its
// handler) when the file has no ID word.
IdEffects UpdateID(MemoryImage& image, IdControls& controls);
// Handler of "ID-Locations".
IdEffects IDCheckBoxClick(MemoryImage& image, IdControls& controls);
// "ID-Locations" set from code: the handler runs when the state changes.
IdEffects SetIDCheckBox(MemoryImage& image, IdControls& controls, bool checked);

// ---- ID editor window ------------------------------------------------------------------

// The track bar, check box "ein" and value label of one ID.
struct IdEditorRow {
    bool checked = false;
    bool trackBarEnabled = true;
    int position = 0;  // 0-15
    bool labelEnabled = true;
    std::string label;
    bool operator==(const IdEditorRow&) const = default;
};

// Model of one editor window. It reads EditorIdValues directly and stores them on close.
class IdEditorModel {
public:
    IdEditorModel();  // design state: all clear, positions 0, labels "ID 0" ... "ID 3"

    const std::array<IdEditorRow, 4>& rows() const { return rows_; }

    // Each time the window becomes active: the rows follow the stored values again.
    void FormActivate(const MemoryImage& image);
    // A click on the frame of ID x ticks its check box.
    void GroupBoxClick(int x, const MemoryImage& image);
    // Closing by "O.K." or the close box: stores the values and refreshes the main window.
    IdEffects FormClose(MemoryImage& image, IdControls& mainControls) const;

    // A control's new state, from code or from the user's click or drag; its reaction runs
    // when the state changes, as the widgets report only changes.
    void setChecked(int x, bool checked, const MemoryImage& image);
    void setPosition(int x, int position);  // clamped to 0-15, the track bar's range

    // What FormClose stores: the position of every ticked ID, 0x8000 for the others.
    IdArray values() const;

private:
    // The reactions of a check box and a track bar to a new state.
    void CheckBoxClick(int x, const MemoryImage& image);
    void TrackBarChange(int x);

    std::array<IdEditorRow, 4> rows_;
};

}  // namespace kolbrix
