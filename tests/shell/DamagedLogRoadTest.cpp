// A road refused as damaged stops there: on a log whose lifetime-number index holds a
// damaged key, Add Dive by hand and the download say the log is damaged, write nothing
// more, read nothing that can fail out of the road, and the window goes back to the form
// it came from.
#include "tests/shell/CommandsTest.h"
#include "tests/shell/MainFrmTest.h"

#include "analysis/HistoryFrm.h"
#include "analysis/QueriesFrm.h"
#include "device/CommFrm.h"
#include "dive/DivesListingFrm.h"
#include "platform/printer/RecordingPrinter.h"
#include "reports/Reports.h"
#include "reports/core/ReportRun.h"
#include "settings/DCFrm.h"
#include "shell/core/FormTable.h"
#include "shell/MDI_MainFrm.h"
#include "shell/core/FormCode.h"
#include "shell/core/LogCheck.h"
#include "shell/core/LogOpen.h"
#include "tests/support/DamagedPages.h"
#include "tests/support/Files.h"

#include <functional>

namespace kvl::test {
namespace {

class DamagedLogRoadTest : public CommandsTest {
protected:
    // Three dives, closed; Reopen damages the log and opens it again.
    void SetUp() override
    {
        CommandsTest::SetUp();
        AddDives(3);
        gv.rsDiveData.reset();
        gv.DB.reset();
        gv.LogLock.reset();
        pristine = FileBytes(logPath);
    }

    // The log as it was after SetUp, damaged by damage and opened again as the window opens
    // a log, on the lifetime statistics (a form that writes nothing as it is left).
    void Reopen(const std::function<void(const QString&, const QString&)>& damage)
    {
        gv.rsDiveData.reset();
        gv.DB.reset();
        gv.LogLock.reset();
        kvl::test::WriteFile(logPath, pristine);
        damage(logPath, QStringLiteral("DIVEDATA_LIFETIMEDIVENO"));
        OpenedLog opened = OpenCheckedLog(logPath);
        gv.LogLock = std::move(opened.lock);
        gv.DB = std::move(opened.db);
        gv.rsDiveData = gv.DB->OpenRecordset("Select * from DIVEDATA ;");
        gv.CurrentDiveID = gv.rsDiveData->Field("DIVEID").ToLong();
        Side("History");
    }

    QByteArray pristine;
};

// Where a log is damaged, and when: an index key that the open's check of each table
// cannot see, or a table's page that goes bad under the open log (a disk fault).
struct LogDamage {
    const char* name;
    bool underOpenLog;
    std::function<void(const QString& path)> damage;
};

LogDamage KeyOverrun(const char* index)
{
    return {index, false, [index](const QString& path) { OverrunIndexKey(path, QString::fromLatin1(index)); }};
}

LogDamage PageGone(const char* table)
{
    return {table, true, [table](const QString& path) {
                DamageRootPage(path, QString::fromLatin1(table), PageDamage::Zeros);
                MarkFileChanged(path);
            }};
}

// Every road of the window that reads the log, on a log damaged where the road reads.
class DamagedReadRoadTest : public DamagedLogRoadTest {
protected:
    void SetUp() override
    {
        DamagedLogRoadTest::SetUp();
        dialogs.SetFailureHook([](const QString&) {});   // each road's words are compared whole
        printOption = [this](PrintOption& choice) {
            choice.SetChoice(chosenReport);
            choice.accept();
        };
        InstallPrintStep([](const ReportJob& job) {
            RecordingPrinter printer;
            DrawReport(printer, job);
        });
    }
    void TearDown() override
    {
        InstallPrintStep({});
        DamagedLogRoadTest::TearDown();
    }

    // The Print command, the report chosen.
    std::function<void()> PrintReport(PrintOptionIndex report)
    {
        return [this, report] {
            chosenReport = report;
            Tool("Print");
        };
    }

    PrintOptionIndex chosenReport = LogbookOption;

    // The log damaged as damage says, opened on the form of startKey.
    void OpenDamaged(const LogDamage& damage, const QString& startKey)
    {
        if (MainFrmExists() && gv.DB)
            Frm().CloseChildFormWithLog(gv.ActiveFormID);   // written while the log is still whole
        Reopen([&damage](const QString& path, const QString&) {
            if (!damage.underOpenLog)
                damage.damage(path);
        });
        Side(startKey);
        if (damage.underOpenLog) {
            gv.DB->CheckWrites();   // the check's verdict is in before the damage
            damage.damage(logPath);
        }
    }
};

TEST_F(DamagedReadRoadTest, EachRoadSaysTheLogsDamageOnceAndGoesBack)
{
    const auto cannotPrint = [this] { return QStringLiteral("Could not print the report.\n") + DamagedLogText(logPath); };
    const auto shownWithoutSettings = [this](int ltd) {
        return QStringLiteral("Error loading settings.\nDive #%1 is shown without its settings.\n").arg(ltd) +
               DamagedLogText(logPath);
    };
    const struct {
        const char* name;
        LogDamage damage;
        const char* startKey;
        std::function<void()> go;
        int back;   // the form on screen afterwards
        std::function<QString()> said;
    } roads[] = {
        {"the settings form opened", PageGone("DC_SETTINGS"), "History", [this] { Side("DiveComputer"); },
         FormCode::History, {}},
        {"the settings form opened", PageGone("DC_PROPERTIES"), "History", [this] { Side("DiveComputer"); },
         FormCode::History, {}},
        {"the settings form opened", KeyOverrun("DC_SETTINGS_DCID"), "History", [this] { Side("DiveComputer"); },
         FormCode::DiveComputer, {}},
        {"the manufacturer's settings", PageGone("DC_SETTINGS"), "DiveComputer", [this] { Tool("Manufacturing"); },
         FormCode::DiveComputer, {}},
        {"the manufacturer's settings", KeyOverrun("DC_SETTINGS_DCID"), "DiveComputer",
         [this] { Tool("Manufacturing"); }, FormCode::DiveComputer, {}},
        {"the last settings", PageGone("DC_SETTINGS"), "DiveComputer", [this] { Tool("LastSettings"); },
         FormCode::DiveComputer, {}},
        {"the settings read from the unit", PageGone("DC_SETTINGS"), "DiveComputer", [this] { Tool("ReadSettings"); },
         FormCode::DiveComputer, {}},
        {"the settings written to the unit", KeyOverrun("DC_SETTINGS_DCID"), "DiveComputer",
         [this] { Tool("WriteSettings"); }, FormCode::DiveComputer, {}},
        {"another model chosen on the settings form", PageGone("DC_SETTINGS"), "DiveComputer",
         [] { emit DCFrm::Instance().Model_Combo->Change(); }, FormCode::DiveComputer, {}},
        {"the logbook page printed", PageGone("DIVEDETAILS"), "Dive", PrintReport(LogbookOption), FormCode::Dive,
         [&] { return cannotPrint(); }},
        {"the logbook page printed", KeyOverrun("DIVE_DC_SETTINGS_DIVEID"), "Dive", PrintReport(LogbookOption),
         FormCode::Dive, [&] { return cannotPrint(); }},
        {"the dives list printed", PageGone("DIVEDATA"), "Dive", PrintReport(DivesListOption), FormCode::Dive,
         [&] { return cannotPrint(); }},
        {"the dive details printed", PageGone("DIVEDETAILS"), "Dive", PrintReport(DetailsOption), FormCode::Dive,
         [&] { return cannotPrint(); }},
        {"the query run", PageGone("DIVEDATA"), "Queries", [] { QueriesFrm::Instance().Cmd_ItemClick("Run"); },
         FormCode::Queries, [&] { return QStringLiteral("Could not run the query.\n") + DamagedLogText(logPath); }},
        {"a dive picked from the dives listing", PageGone("DIVEDATA"), "Dive",
         [this] {
             Frm().SmartUI1_ItemDropDown("LTD");
             DivesListingFrm::Instance().Grid_Click(2);
         },
         FormCode::Dive, {}},
        {"the statistics opened", PageGone("DIVEDATA"), "Dive", [this] { Side("History"); }, FormCode::Dive, {}},
        {"a record dive picked on the statistics", PageGone("DIVEDATA"), "History",
         [] { HistoryFrm::Instance().XTremeLbl_Click(0); }, FormCode::History, {}},
        {"the next dive", PageGone("DIVEDATA"), "Dive", [this] { Tool("NextDive"); }, FormCode::Dive, {}},
        {"the last dive", PageGone("DIVEDATA"), "Dive", [this] { Tool("LastDive"); }, FormCode::Dive, {}},
        {"the dive details", PageGone("DIVE_DC_SETTINGS"), "History", [this] { Side("Details"); },
         FormCode::History, {}},
        {"the dive record", PageGone("DIVE_DC_SETTINGS"), "History", [this] { Side("Dive"); }, FormCode::Dive,
         [&] { return shownWithoutSettings(1); }},
        {"the dive record", KeyOverrun("DIVE_DC_SETTINGS_DIVEID"), "History", [this] { Side("Dive"); },
         FormCode::Dive, [&] { return shownWithoutSettings(1); }},
    };
    comm = [](CommFrm&) {};
    for (const auto& road : roads) {
        SCOPED_TRACE(std::string(road.name) + " on a damaged " + road.damage.name);
        OpenDamaged(road.damage, QString::fromLatin1(road.startKey));
        const QByteArray bytes = FileBytes(logPath);
        const size_t before = dialogs.Messages().size();
        const RowId current = gv.CurrentDiveID;
        const int row = gv.rsDiveData->AbsolutePosition();
        EXPECT_NO_THROW(road.go());
        // The dive shown stays the current one, where the browsed list stands.
        EXPECT_EQ(gv.CurrentDiveID, current);
        EXPECT_EQ(gv.rsDiveData->AbsolutePosition(), row);
        const QStringList said = dialogs.MessageTexts().mid(qsizetype(before));
        EXPECT_EQ(said, QStringList{road.said ? road.said() : DamagedLogText(logPath)});
        EXPECT_EQ(gv.ActiveFormID, road.back);
        const ChildFormInterface* shown = ExistingForm(road.back);
        EXPECT_TRUE(shown && shown->OnScreen());
        EXPECT_EQ(FileBytes(logPath), bytes);
    }
}

TEST_F(DamagedLogRoadTest, AddDiveAndTheDownloadStopAtTheRefusalAndGoBack)
{
    const struct {
        const char* name;
        std::function<void(const QString&, const QString&)> damage;
    } damages[] = {
        {"a key that no longer matches its row", FlipIndexKeyByte},
        {"a key that runs past its end (its reads fail)", OverrunIndexKey},
    };
    const struct {
        const char* name;
        bool download;
    } roads[] = {{"add dive by hand", false}, {"the download", true}};
    // The download window refuses at Start, before the device is read, as a log that
    // takes no writes is refused there.
    comm = [](CommFrm&) { EXPECT_FALSE(LogTakesWrites()); };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        for (const auto& road : roads) {
            SCOPED_TRACE(road.name);
            Reopen(damage.damage);
            const QByteArray bytes = FileBytes(logPath);
            AnswerAddDive(LtdPlace::Beginning, {}, road.download);
            dialogs.ExpectMsg(DamagedLogText(logPath));
            EXPECT_NO_THROW(Tool("AddDive"));
            dialogs.VerifyAllUsed();
            EXPECT_EQ(gv.ActiveFormID, FormCode::History);
            EXPECT_EQ(FileBytes(logPath), bytes);
        }
    }
}

} // namespace
} // namespace kvl::test
