// Delete all's Cancel, whenever the diver presses it, keeps every dive and says nothing
// more. (A real error met after the Cancel is told as itself: tests/shell/DeleteAllRunnerTest.cpp.)
#include "tests/shell/core/ShellLogTest.h"

#include "shell/core/DiveRows.h"
#include "tests/support/LogFixture.h"

#include <QFile>

#include <functional>

namespace kvl::test {
namespace {


// Runs the work that may run elsewhere here, with a Cancel that the diver presses at the
// moment pressedBy chooses: it hears each report of the work, with the part done and the
// total, and says whether Cancel has been pressed by then. Without it the Cancel came
// before the work began.
struct CancellingHooks : RecordingHooks {
    std::function<bool(qint64 done, qint64 total)> pressedBy;
    void RunElsewhere(const QString&, const QString&, Cancel, const std::function<void(const WorkProgress&)>& work) override
    {
        if (!pressedBy)
            throw WorkStopped();
        bool pressed = false;
        work([this, &pressed](qint64 done, qint64 total) {
            pressed = pressed || pressedBy(done, total);
            return !pressed;
        });
    }
};

class DeleteAllCancelTest : public ShellLogTest {
protected:
    void SetUp() override
    {
        ShellLogTest::SetUp();
        InstallMainWindowHooks(&cancelling);
        for (int dive = 1; dive <= 3; ++dive)
            AddChildRow("DIVE_DC_SETTINGS", AddDive({{"LIFETIMEDIVENO", dive}}));
    }

    // Another program puts a file of its own at the log's name.
    void ReplaceTheLogsName()
    {
        const QString other = Home() + "/Other.dlg";
        ASSERT_TRUE(MakeFreshLog(other));
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(logPath).constData()), 0);
    }

    CancellingHooks cancelling;
};

TEST_F(DeleteAllCancelTest, ACancelKeepsEveryDiveWheneverItComes)
{
    struct Case {
        const char* what;
        std::function<bool(qint64 done, qint64 total)> pressedBy;
    };
    int reports = 0;
    const Case cases[] = {
        {"before the work began", nullptr},
        {"as the work begins", [](qint64, qint64) { return true; }},
        {"at the first page read", [&reports](qint64, qint64) { return ++reports > 1; }},
        {"once every page is read, before the commit", [](qint64 done, qint64 total) { return done >= total; }},
        // The stop fails the first read of the file: the Cancel came before the error.
        {"before the log's name was found taken",
         [&reports, this](qint64, qint64) {
             if (++reports == 1)
                 ReplaceTheLogsName();
             return reports > 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports = 0;
        const size_t before = dialogs.Messages().size();
        cancelling.pressedBy = c.pressedBy;
        dialogs.ExpectMsg("Are you sure to want to delete all dives?", MsgAnswer::Yes);
        EXPECT_EQ(DeleteAllDives(), DeleteAllResult::Cancelled);
        EXPECT_EQ(Count("DIVEDATA"), 3);
        EXPECT_EQ(Count("DIVE_DC_SETTINGS"), 3);
        EXPECT_EQ(dialogs.Messages().size() - before, 1u) << "nothing more is said";
    }
}

} // namespace
} // namespace kvl::test
