/*
 * Checks where the four ID values come from and how they are shown: from the loaded image while
 * the box is ticked, otherwise from the values set in the ID editor. The tests share a
 * MemoryImage, which holds the file cells, the editor values and the resulting IdValues, and an
 * IdControls with the state of box, label and button. The handlers change both and hand back an
 * optional status text. The editor model works on rows of its own between FormActivate, which
 * reads the image, and FormClose, which writes the rows back and refreshes the label.
 */
#include "appmodel/id_panel.h"

#include <gtest/gtest.h>

namespace kolbrix {
namespace {

constexpr std::int32_t xx = kAbsentId;

TEST(IdLabelText, EveryEntryIsFollowedByTwoBlanks)
{
    // The blanks after the last entry belong to the text. Zero is a real ID and prints as 0, so an
    // absent entry cannot be told by comparing with zero.
    const std::pair<IdArray, std::string> cases[] = {
        {{1, 2, xx, 4}, "ID: 1  2  xx  4  "},
        {{xx, xx, xx, xx}, "ID: xx  xx  xx  xx  "},
        {{0, 15, 0x3FFF, 65535}, "ID: 0  15  16383  xx  "},  // an absent file cell is 65535
        {{0x8009, 7, xx, xx}, "ID: xx  7  xx  xx  "},  // bit 15 alone decides
    };
    for (const auto& [values, text] : cases)
        EXPECT_EQ(IdLabelText(values), text);
}

// Each test gets a fresh image and fresh controls from the framework; a loop over cases inside one
// test has to reset both itself.
class IdTest : public ::testing::Test {
protected:
    // A loaded file holding these ID cells (absent where AbsentMark).
    void loadIds(std::array<std::uint16_t, 4> cells)
    {
        // Clearing first keeps cells of an earlier load from counting as IDs. The four IDs then
        // lie in consecutive cells from kIdAddress on.
        image.ClearHexImage();
        for (int k = 0; k < 4; ++k)
            image.HexImage[kIdAddress + k] = cells[k];
        image.HexFileLoaded = true;
    }

    MemoryImage image;
    IdControls controls;
};

TEST_F(IdTest, FileIdsAreTakenWhenTheBoxIsTicked)
{
    // One present cell is enough for the file to decide; the other three then show as xx and are
    // not filled from the editor values.
    const std::pair<std::array<std::uint16_t, 4>, std::string> cases[] = {
        {{1, 2, 3, 4}, "ID: 1  2  3  4  "},
        {{AbsentMark, 7, AbsentMark, AbsentMark}, "ID: xx  7  xx  xx  "},
        {{0x3FFF, AbsentMark, AbsentMark, AbsentMark}, "ID: 16383  xx  xx  xx  "},
    };
    for (const auto& [cells, text] : cases) {
        SCOPED_TRACE(text);
        image = MemoryImage{};
        controls = IdControls{};
        image.EditorIdValues = {5, 5, 5, 5};  // must not leak in
        loadIds(cells);
        IdEffects fx = SetIDCheckBox(image, controls, true);
        EXPECT_TRUE(controls.IDCheckBox.checked);
        EXPECT_EQ(controls.IDLabel, text);
        EXPECT_TRUE(controls.IDLabelEnabled);
        EXPECT_FALSE(controls.ToolButton12Enabled);
        EXPECT_FALSE(fx.statusPanel1.has_value());
        // The cells arrive unchanged, AbsentMark included; only the label turns it into xx.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(image.IdValues[k], cells[k]) << k;
    }
}

TEST_F(IdTest, NoIdInFileFallsBackToTheEditorValuesDimmed)
{
    struct Case {
        bool fileLoaded;
        IdArray editor;
        std::string status;
        std::string label;
    };
    // The status text depends on whether a file is loaded, the label only on the editor values.
    const Case cases[] = {
        {true, {xx, xx, xx, xx}, "keine ID-Information im HEX-File enthalten", "ID: xx  xx  xx  xx  "},
        {false, {xx, xx, xx, xx}, "kein HEX-File geladen", "ID: xx  xx  xx  xx  "},
        {true, {xx, 9, xx, xx}, "keine ID-Information im HEX-File enthalten", "ID: xx  9  xx  xx  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        image = MemoryImage{};
        controls = IdControls{};
        loadIds({AbsentMark, AbsentMark, AbsentMark, AbsentMark});
        // loadIds sets HexFileLoaded to true, so the case's own value has to be written after it.
        image.HexFileLoaded = c.fileLoaded;
        image.EditorIdValues = c.editor;
        // The load command refreshes with the box already ticked.
        controls.IDCheckBox.checked = true;
        // Starts at the opposite of the expected state, so the check below proves that UpdateID
        // switches the button on.
        controls.ToolButton12Enabled = false;
        // A direct call makes a single pass, so the label stays dimmed even in the case with the
        // present value 9.
        IdEffects fx = UpdateID(image, controls);
        EXPECT_FALSE(controls.IDCheckBox.checked);
        EXPECT_TRUE(controls.ToolButton12Enabled);
        EXPECT_EQ(fx.statusPanel1.value_or(""), c.status);
        EXPECT_EQ(controls.IDLabel, c.label);
        EXPECT_FALSE(controls.IDLabelEnabled);
        EXPECT_EQ(image.IdValues, c.editor);
    }
}

TEST_F(IdTest, TickingWithoutFileIdsEndsOnTheEditorPass)
{
    // The handler refreshes twice; the second pass already sees the box clear and so
    // lights the label for present editor values.
    loadIds({AbsentMark, AbsentMark, AbsentMark, AbsentMark});
    image.EditorIdValues = {xx, 9, xx, xx};
    IdEffects fx = SetIDCheckBox(image, controls, true);
    // The message comes from the first pass and has to survive the second, which finds the box
    // clear and has nothing to report.
    EXPECT_EQ(fx.statusPanel1, "keine ID-Information im HEX-File enthalten");
    EXPECT_FALSE(controls.IDCheckBox.checked);
    EXPECT_EQ(controls.IDLabel, "ID: xx  9  xx  xx  ");
    EXPECT_TRUE(controls.IDLabelEnabled);
    EXPECT_TRUE(controls.ToolButton12Enabled);
}

TEST_F(IdTest, UntickingReturnsToTheEditorValues)
{
    loadIds({1, 2, 3, 4});
    SetIDCheckBox(image, controls, true);
    IdEffects fx = SetIDCheckBox(image, controls, false);
    EXPECT_FALSE(fx.statusPanel1.has_value());
    EXPECT_EQ(image.IdValues, (IdArray{xx, xx, xx, xx}));
    EXPECT_EQ(controls.IDLabel, "ID: xx  xx  xx  xx  ");
    // The label is off because all four editor values are absent; a single present one would light
    // it.
    EXPECT_FALSE(controls.IDLabelEnabled);
    EXPECT_TRUE(controls.ToolButton12Enabled);
}

TEST_F(IdTest, EditorStoresTheTickedPositionsOnClose)
{
    IdEditorModel editor;
    editor.FormActivate(image);
    for (const IdEditorRow& row : editor.rows()) {
        EXPECT_FALSE(row.checked);
        EXPECT_FALSE(row.trackBarEnabled);
        EXPECT_EQ(row.label, "xx");
    }
    // Ticking comes before dragging, because the track bar of an unticked row is disabled.
    editor.setChecked(1, true, image);  // the user's click on "ein"
    editor.setPosition(1, 9);  // the user's drag
    EXPECT_EQ(editor.rows()[1].label, "9");
    IdEffects fx = editor.FormClose(image, controls);
    EXPECT_FALSE(fx.statusPanel1.has_value());
    EXPECT_EQ(image.EditorIdValues, (IdArray{xx, 9, xx, xx}));
    EXPECT_EQ(controls.IDLabel, "ID: xx  9  xx  xx  ");
    EXPECT_TRUE(controls.IDLabelEnabled);

    // A new window shows what was stored.
    IdEditorModel reopened;
    reopened.FormActivate(image);
    const IdEditorRow absent{false, false, 0, false, "xx"};
    EXPECT_EQ(reopened.rows()[0], absent);
    EXPECT_EQ(reopened.rows()[1], (IdEditorRow{true, true, 9, true, "9"}));
    EXPECT_EQ(reopened.rows()[2], absent);
    EXPECT_EQ(reopened.rows()[3], absent);
}

TEST_F(IdTest, EditorClosingWhileFileDecidesKeepsTheFileIds)
{
    loadIds({1, 2, 3, 4});
    SetIDCheckBox(image, controls, true);
    IdEditorModel editor;
    editor.FormActivate(image);
    // Row 0 has no stored value, so the click ticks it at position 0. Closing therefore stores 0,
    // a present ID, while the label keeps showing the file's IDs.
    editor.GroupBoxClick(0, image);
    editor.FormClose(image, controls);
    EXPECT_EQ(image.EditorIdValues, (IdArray{0, xx, xx, xx}));
    EXPECT_EQ(controls.IDLabel, "ID: 1  2  3  4  ");
}

TEST_F(IdTest, ReactivatingDropsUnsavedPositions)
{
    // 0x8000 | 3 has bit 15 set and so opens unticked, whatever its low bits say; 12 opens ticked
    // at position 12.
    image.EditorIdValues = {xx, xx, 0x8000 | 3, 12};
    IdEditorModel editor;
    editor.FormActivate(image);
    EXPECT_FALSE(editor.rows()[2].checked);
    EXPECT_EQ(editor.rows()[3], (IdEditorRow{true, true, 12, true, "12"}));
    editor.setPosition(3, 5);
    editor.setChecked(0, true, image);
    editor.FormActivate(image);
    EXPECT_EQ(editor.rows()[3].position, 12);
    EXPECT_EQ(editor.rows()[3].label, "12");
    EXPECT_FALSE(editor.rows()[0].checked);
    // Row 2 comes back as the plain absent value, not as the 0x8003 it was read from.
    EXPECT_EQ(editor.values(), (IdArray{xx, xx, xx, 12}));
}

TEST_F(IdTest, FrameClickTicksTheIdAtItsStoredValue)
{
    IdEditorModel editor;
    editor.FormActivate(image);
    // The editor value is absent here, so the row starts at 0.
    editor.GroupBoxClick(2, image);
    EXPECT_EQ(editor.rows()[2], (IdEditorRow{true, true, 0, true, "0"}));

    // A ticked ID keeps its unsaved position when its frame is clicked again.
    editor.setPosition(2, 6);
    editor.GroupBoxClick(2, image);
    EXPECT_EQ(editor.rows()[2].position, 6);

    // Unticking drops the position and shows "xx".
    editor.setChecked(2, false, image);
    EXPECT_EQ(editor.rows()[2], (IdEditorRow{false, false, 0, false, "xx"}));
}

}  // namespace
}  // namespace kolbrix
