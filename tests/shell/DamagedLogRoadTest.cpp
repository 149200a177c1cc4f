// A road refused as damaged stops there: on a log whose lifetime-number index holds a
// damaged key, Add Dive by hand and the download say the log is damaged, write nothing
// more, read nothing that can fail out of the road, and the window goes back to the form
// it came from.
#include "tests/shell/CommandsTest.h"
#include "tests/shell/MainFrmTest.h"

#include "device/CommFrm.h"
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
