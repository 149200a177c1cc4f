/*
 * Prints the diver's personal information sheet: a title with the diver's name and a rule, then
 * four blocks of labeled values. The personal, emergency and medical values come from the USERINFO
 * row with USERTYPE 1, and the unit names come from the gv unit flags. All blocks are built before
 * printing. Each block prints its labels down one column, then goes back to the block's top line
 * and prints the values beside them.
 */
#include "reports/core/PersonalInfo.h"

#include "platform/runtime/Runtime.h"
#include "reports/core/ReportFrame.h"
#include "shell/core/Global_Vars.h"

#include <memory>
#include <vector>

namespace kvl {

namespace {

constexpr float kInfoLabelX = 1.0f;
constexpr float kInfoValueX = 2.0f;

struct Entry {
    const char* label;
    QString value;
};

struct Block {
    const char* heading;
    std::vector<Entry> entries;
};

QString Field(const db::Recordset& diver, const char* column)
{
    // Reads the row the recordset is on; when it has no row, every value is a Null string and only
    // the labels show.
    return diver.EOF() ? QString() : diver.Field(column).ToString();
}

QString UnitText(quint8 flag, const char* imperial, const char* metric)
{
    // A flag of 1 picks the imperial text; any other value picks the metric one.
    return QString::fromLatin1(flag == 1 ? imperial : metric);
}

std::vector<Block> Blocks(const db::Recordset& diver)
{
    auto f = [&diver](const char* column) { return Field(diver, column); };
    return {
        {"Personal Information",
         {{"Name:", f("NAME")}, {"Address1:", f("ADDRESS1")}, {"Address2:", f("ADDRESS2")}, {"City:", f("CITY")},
          {"State/Province:", f("STATE")}, {"Zip/Postal Code:", f("ZIPCODE")}, {"Country:", f("COUNTRY")},
          {"Phone:", f("HOME")}, {"Email:", f("EMAIL")}}},
        {"Emergency Contact", {{"Name:", f("CONTACTNAME")}, {"Phone:", f("CONTACTPHONE")}}},
        {"Medical Information",
         {{"Physician:", f("PHYSICIAN")}, {"Phone:", f("MEDPHONE")}, {"Insurance:", f("INSURANCE")},
          {"Policy Number:", f("POLICY")}, {"Blood Type:", f("BLOODTYPE")}, {"Allergies:", f("ALLERGIES")}}},
        {"Units Of Measurement",
         {{"Depth:", UnitText(gv.UnitDepth, "FEET", "METER")},
          {"Pressure:", UnitText(gv.UnitPressure, "PSI", "BAR")},
          {"Weight:", UnitText(gv.UnitWeight, "LBS", "KGS")},
          {"Temperature:", UnitText(gv.UnitTemp, "FAHRENHEIT", "CELSIUS")},
          {"Time Format:", UnitText(gv.UnitTime, "12", "24")},
          {"Date Format:", UnitText(gv.UnitDate, "mm/dd/yyyy", "dd/mm/yyyy")},
          {"Cylinder Size:", UnitText(gv.UnitCylinder, "CUBIC FEET", "LITER")}}},
    };
}

void PrintBlock(Printer& printer, const Block& block)
{
    printer.SetCurrentX(kInfoLabelX);
    printer.SetFontBold(true);
    printer.SetFontUnderline(true);
    printer.Print(block.heading);
    printer.SetFontBold(false);
    printer.SetFontUnderline(false);
    printer.NewLine();
    // Labels and values both start at this Y. Values stay beside their labels only while each
    // print advances the pen by the same height in both passes.
    const float top = CSng(printer.CurrentY());
    float y = top;
    for (const Entry& entry : block.entries) {
        PrintPersonalAt(printer, kInfoLabelX, y, entry.label);
        y = CSng(printer.CurrentY());
    }
    y = top;
    for (const Entry& entry : block.entries) {
        PrintPersonalAt(printer, kInfoValueX, y, entry.value);
        y = CSng(printer.CurrentY());
    }
    printer.NewLine();
    printer.NewLine();
}

} // namespace

QString PersonalInfoTitle()
{
    return gv.DiverName + " - Personal Information";
}

void PrintPersonalInfo(Printer& printer)
{
    // The query text is also left in the shared gv.SQLText.
    gv.SQLText = "Select * from USERINFO where USERTYPE = 1 ;";
    const auto diver = LogDB().OpenRecordset(gv.SQLText);
    const std::vector<Block> blocks = Blocks(*diver);

    PrintPersonalSetup(printer);
    printer.SetCurrentX(1.0);
    printer.SetCurrentY(0.5);
    printer.SetDrawWidth(4);
    printer.Print(PersonalInfoTitle());
    printer.Line(1.0, printer.CurrentY(), 7.5, printer.CurrentY(), kBlack);
    // The blocks start at 1.0 inch, below the title and its rule.
    printer.SetCurrentY(1.0);
    for (const Block& block : blocks)
        PrintBlock(printer, block);
    PrintPersonalFooter(printer);
    printer.EndDoc();
}

} // namespace kvl
