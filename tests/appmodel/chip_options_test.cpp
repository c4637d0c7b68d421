// Which of the command line's cell options each entry of the type list takes, as the data
// sheets give the cells: OSCCAL and the band-gap bits on the 12F629/675 and 16F630/676, the
// calibration word at 0x2009 on the 16F88x, two at 0x2008/0x2009 on the 16F913-946 and 16F785, a second configuration word on the 16F87/88 and
// the 16F88x, data EEPROM on all but the 16F7x.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "appmodel/app_model.h"
#include "chip/type_switches.h"

namespace kolbrix::testing {
namespace {

using O = ChipOption;

const std::map<std::string, std::set<ChipOption>>& expectedOptions()
{
    static const std::map<std::string, std::set<ChipOption>> table{
        {"16F84/84A", {O::DataEeprom}},
        {"16F876/877", {O::DataEeprom}},
        {"16F873/874", {O::DataEeprom}},
        {"16F870..872", {O::DataEeprom}},
        {"16F76/77", {}},
        {"16F73/74", {}},
        {"16F627", {O::DataEeprom}},
        {"16F628", {O::DataEeprom}},
        {"16F627A", {O::DataEeprom}},
        {"16F628A", {O::DataEeprom}},
        {"16F648A", {O::DataEeprom}},
        {"16F873A/874A", {O::DataEeprom}},
        {"16F876A/877A", {O::DataEeprom}},
        {"16F87/88", {O::DataEeprom, O::ConfigWord2}},
        {"16F818", {O::DataEeprom}},
        {"16F819", {O::DataEeprom}},
        {"12F629/675", {O::DataEeprom, O::Osccal, O::BandGap}},
        {"16F630/676", {O::DataEeprom, O::Osccal, O::BandGap}},
        {"16F882", {O::DataEeprom, O::ConfigWord2, O::CalibrationWord}},
        {"16F883/884", {O::DataEeprom, O::ConfigWord2, O::CalibrationWord}},
        {"16F886/887", {O::DataEeprom, O::ConfigWord2, O::CalibrationWord}},
        // One calibration word at 0x2008.
        {"12F683", {O::DataEeprom, O::CalibrationWord}},
        {"16F684", {O::DataEeprom, O::CalibrationWord}},
        {"16F688", {O::DataEeprom, O::CalibrationWord}},
        {"16F631", {O::DataEeprom, O::CalibrationWord}},
        {"16F677", {O::DataEeprom, O::CalibrationWord}},
        {"16F685", {O::DataEeprom, O::CalibrationWord}},
        {"16F687", {O::DataEeprom, O::CalibrationWord}},
        {"16F689", {O::DataEeprom, O::CalibrationWord}},
        {"16F690", {O::DataEeprom, O::CalibrationWord}},
        // No EEPROM.
        {"12F609/615", {O::CalibrationWord}},
        {"12F617", {O::CalibrationWord}},
        {"16F610", {O::CalibrationWord}},
        {"16F616", {O::CalibrationWord}},
        {"16F716", {}},
        {"16F737", {O::ConfigWord2}},
        {"16F747", {O::ConfigWord2}},
        {"16F767", {O::ConfigWord2}},
        {"16F777", {O::ConfigWord2}},
        {"16F72", {}},
        // Two calibration words at 0x2008/0x2009, one configuration word.
        {"16F913/914", {O::DataEeprom, O::CalibrationWord, O::CalibrationWord2}},
        {"16F916/917", {O::DataEeprom, O::CalibrationWord, O::CalibrationWord2}},
        {"16F946", {O::DataEeprom, O::CalibrationWord, O::CalibrationWord2}},
        {"16F785", {O::DataEeprom, O::CalibrationWord, O::CalibrationWord2}},
        {"12F635", {O::DataEeprom, O::CalibrationWord, O::CalibrationWord2}},
        {"16F636/639", {O::DataEeprom, O::CalibrationWord, O::CalibrationWord2}},
    };
    return table;
}

TEST(ChipOptions, EveryListEntryTakesTheOptionsOfItsCells)
{
    for (const DeviceInfo& d : deviceTable()) {
        const std::string text(d.listText);
        const auto expected = expectedOptions().find(text);
        ASSERT_NE(expected, expectedOptions().end()) << text << " has no row here: add it from its data sheet";
        for (ChipOption o :
             {O::Osccal, O::BandGap, O::CalibrationWord, O::CalibrationWord2, O::DataEeprom, O::ConfigWord2}) {
            const auto missing = optionNotTaken(d.type, o);
            EXPECT_EQ(!missing, expected->second.contains(o)) << text << " option " << static_cast<int>(o);
            if (missing) {
                EXPECT_EQ(missing->rfind(text + " hat ", 0), 0u) << *missing;
            }
        }
    }
}

TEST(ChipOptions, TheReasonNamesTheMissingCell)
{
    EXPECT_EQ(optionNotTaken(PicType::Pic16F73_74, O::DataEeprom), "16F73/74 hat kein Daten-EEPROM");
    EXPECT_EQ(optionNotTaken(PicType::Pic16F628A, O::ConfigWord2), "16F628A hat kein zweites Configuration-Wort");
    EXPECT_EQ(optionNotTaken(PicType::Pic16F84, O::Osccal), "16F84/84A hat keinen Kalibrierwert");
    // The 16F88x keeps its calibration, only not as OSCCAL in program memory.
    EXPECT_EQ(optionNotTaken(PicType::Pic16F882, O::Osccal), "16F882 hat keinen Kalibrierwert an 0x3FF");
    EXPECT_EQ(optionNotTaken(PicType::Pic16F87_88, O::BandGap), "16F87/88 hat keine Bandgap-Bits");
    // No address: the types with a word have it at 0x2008 or 0x2009.
    EXPECT_EQ(optionNotTaken(PicType::Pic12F629_675, O::CalibrationWord), "12F629/675 hat kein Kalibrierwort");
    EXPECT_EQ(optionNotTaken(typeSwitchByName("16f716")->type, O::CalibrationWord), "16F716 hat kein Kalibrierwort");
}

}  // namespace
}  // namespace kolbrix::testing
