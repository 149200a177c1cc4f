// A cable that is found but whose port will not open: the download window, in each of
// its modes, and the box that ends Start say why beneath "USB Vavedaver NOT FOUND.".
#include "platform/serial/PortRefusal.h"
#include "tests/device/CommFrmRig.h"

namespace kvl {
namespace {

class CommFrmPortRefusedTest : public test::CommFrmRig {};

TEST_F(CommFrmPortRefusedTest, EachModeShowsTheCauseBeneathTheMessageAndInTheBox)
{
    const struct {
        PortRefusal cause;
        const char* systemText;
        const char* told;   // part of the cause each mode shows
    } refusals[] = {
        {PortRefusal::PermissionDenied, "Permission denied", "sudo usermod -aG "},
        {PortRefusal::InUse, "The device is already in use", "another program is using it"},
        {PortRefusal::Other, "Input/output error", "could not be opened: Input/output error"},
    };
    for (const auto& refusal : refusals) {
        const QString cause = PortRefusalText(refusal.cause, Home(), refusal.systemText);
        ASSERT_TRUE(cause.contains(refusal.told)) << cause.toStdString();
        ASSERT_TRUE(cause.contains(Home())) << "the port's path";
        for (quint8 mode : {DownloadMode, ReadSettingsMode, WriteSettingsMode}) {
            SCOPED_TRACE(cause.toStdString() + " in mode " + std::to_string(mode));
            port.RefuseOpens(refusal.cause, refusal.systemText);
            CommFrm& f = Open(mode);
            dialogs.ExpectMsg("USB Vavedaver NOT FOUND. Process is terminated.\n" + cause);
            f.Cmd_ItemClick(CmdKey::Start);
            dialogs.VerifyAllUsed();
            EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "USB Vavedaver NOT FOUND.\n" + cause);
            EXPECT_FALSE(f.M.VavedaverFound);

            // Once the port opens, Test finds the cable and the cause is gone.
            port.RefuseOpens(PortRefusal::None);
            f.Cmd_ItemClick(CmdKey::TestVavedaver);
            EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "USB Vavedaver FOUND.");
            EXPECT_TRUE(f.M.PortCause.isEmpty());
            frm.reset();
            port.Close();
        }
    }
}

// Where the cable is not there at all, nothing is added: there is no cause to tell.
TEST_F(CommFrmPortRefusedTest, AMissingCableGetsNoCause)
{
    portEnv.reset();
    portEnv = std::make_unique<test::ScopedEnv>("KVL_PORT", QByteArray("/nonexistent/port"));
    port.RefuseOpens(PortRefusal::PermissionDenied, "Permission denied");
    CommFrm& f = Open(DownloadMode);
    dialogs.ExpectMsg("USB Vavedaver NOT FOUND. Process is terminated.");
    f.Cmd_ItemClick(CmdKey::Start);
    EXPECT_EQ(f.Cmd->Items(CmdKey::Message).Text(), "USB Vavedaver NOT FOUND.");
}

} // namespace
} // namespace kvl
