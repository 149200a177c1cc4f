// Finding and testing the interface, and the rules every waiting routine keeps.
#include "tests/device/core/DeviceTestBase.h"
#include "tests/device/core/LinkRig.h"

#include <QTemporaryFile>
#include <QTimer>

namespace kvl::test {
namespace {

// Each test points KVL_PORT at a fresh temporary file, so discovery reports that file's path as
// the cable's port. The ScopedEnv is held as a member so the setting lasts as long as the fixture,
// and three_dives.json is loaded before any test talks to the simulator.
class DiscoveryTest : public DeviceTest {
protected:
    LinkRig rig;
    QTemporaryFile portFile;
    std::unique_ptr<ScopedEnv> portEnv;

    void SetUp() override
    {
        DeviceTest::SetUp();
        rig.Load("three_dives.json");
        ASSERT_TRUE(portFile.open());
        portEnv = std::make_unique<ScopedEnv>("KVL_PORT", portFile.fileName().toLocal8Bit());
    }
};

TEST_F(DiscoveryTest, TestVavedaverOpensThePortPulsesTheLineAndSendsTheTestByte)
{
    // Family 2 sends 0x55 and family 1 sends 0xAA, each followed by a zero byte, so 0x55 is
    // written as 55 00. Each run adds exactly four 0.2 s delays and one write.
    for (const auto& [family, testByte] : {std::pair{2, 0x55}, std::pair{1, 0xAA}}) {
        gv.DeviceFamily = quint8(family);
        rig.clock.Delays();
        const size_t delaysBefore = rig.clock.Delays().size();
        const size_t writesBefore = rig.port.Writes().size();
        rig.comm.TestVavedaver();
        EXPECT_TRUE(rig.members.VavedaverFound);
        EXPECT_EQ(rig.members.ComPortNumber, portFile.fileName());
        EXPECT_EQ(rig.port.PortName(), portFile.fileName());
        EXPECT_TRUE(rig.comm.Link.PortIsOpen);
        EXPECT_EQ(rig.surface.message, "USB Vavedaver FOUND.");
        EXPECT_EQ(rig.surface.messageColor, MessageBlack);
        EXPECT_EQ(std::vector<double>(rig.clock.Delays().begin() + long(delaysBefore), rig.clock.Delays().end()),
                  std::vector<double>(4, 0.2));
        ASSERT_EQ(rig.port.Writes().size(), writesBefore + 1);
        EXPECT_EQ(rig.port.Writes().back(), QByteArray::fromHex(QByteArray::number(testByte, 16) + "00"));
    }
    // The true, false, true pattern is the line pulse, recorded once for each of the two family
    // runs.
    EXPECT_EQ(rig.port.LineStates(), (std::vector<bool>{true, false, true, true, false, true}));
}

TEST_F(DiscoveryTest, ASecondTestClosesThePortFirstAndTheReplyIsCollected)
{
    rig.comm.TestVavedaver();
    rig.clock.Wait(0.1);
    EXPECT_EQ(rig.members.TestReplyText, "DEVSIM READY");
    int closed = 0;
    QObject::connect(&rig.port, &SerialPort::PortClosed, [&] { ++closed; });
    // Testing again while the port is open closes it exactly once and then leaves it open again.
    rig.comm.TestVavedaver();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(rig.port.IsOpen());
}

TEST_F(DiscoveryTest, NoPortOrAPortThatWillNotOpenIsNotFound)
{
    // Holding the port here makes the next open fail as in use. Clearing PortIsOpen makes
    // TestVavedaver try to open the port instead of treating the link as already up.
    ASSERT_TRUE(rig.port.Open("held elsewhere"));  // the in-process port refuses a second open
    rig.comm.Link.PortIsOpen = false;
    rig.comm.TestVavedaver();
    EXPECT_FALSE(rig.members.VavedaverFound);
    EXPECT_EQ(rig.surface.message, "USB Vavedaver NOT FOUND.\nThe cable's port " + portFile.fileName()
                                       + " was found, but another program is using it. Close that program and click Test.");
    EXPECT_EQ(rig.surface.messageColor, MessageRed);

    // A path with no file behind it means there is no port at all: ComPortNumber stays empty and
    // the message names no cause.
    ScopedEnv none("KVL_PORT", "/dev/kvl-none");
    rig.comm.TestVavedaver();
    EXPECT_FALSE(rig.members.VavedaverFound);
    EXPECT_EQ(rig.members.ComPortNumber, "");
    EXPECT_EQ(rig.surface.message, "USB Vavedaver NOT FOUND.") << "no port, no cause";
}

// The words beneath the message for each cause: the port's path always; for a port this
// account may not open, both remedies with this account's name.
TEST(PortRefusalTextTest, EachCauseNamesThePortAndWhatToDo)
{
    const struct {
        PortRefusal cause;
        std::vector<QString> parts;
    } cases[] = {
        {PortRefusal::None, {}},
        {PortRefusal::PermissionDenied,
         {"/dev/ttyUSB7", "permission denied", "Install the KVL package", "plug the cable in again",
          "sudo usermod -aG dialout ", "log in again"}},
        {PortRefusal::InUse, {"/dev/ttyUSB7", "another program is using it"}},
        {PortRefusal::Other, {"/dev/ttyUSB7", "could not be opened: Input/output error"}},
    };
    for (const auto& c : cases) {
        const QString text = PortRefusalText(c.cause, "/dev/ttyUSB7", "Input/output error");
        SCOPED_TRACE(text.toStdString());
        // None gives empty text; every other cause must give text that contains each of its listed
        // parts.
        EXPECT_EQ(text.isEmpty(), c.parts.empty());
        for (const QString& part : c.parts)
            EXPECT_TRUE(text.contains(part)) << part.toStdString();
    }
}

TEST_F(DiscoveryTest, CloseDuringTheHandshakeEndsItQuietly)
{
    devsim::Fault silent;
    // The unit never answers command 0x90. The zero-delay timer runs RequestClose while the wake
    // is waiting, so the wake gives up after a single send, leaves the handshake status in place
    // and raises no prompts.
    devsim::ParseFault("noreply:command=0x90", silent);
    rig.device.AddFault(silent);
    ASSERT_TRUE(rig.Open());
    QTimer::singleShot(0, [&] { rig.comm.RequestClose(); });
    EXPECT_FALSE(rig.comm.Qor_WakeUpRead());
    EXPECT_EQ(rig.Count(0x90), 1);
    EXPECT_EQ(rig.surface.message, "Starting Handshake...");
    EXPECT_TRUE(dialogs.Prompts().empty());
}

TEST_F(DiscoveryTest, ARoutineCalledWhileAnotherWaitsReturnsAtOnce)
{
    ASSERT_TRUE(rig.Open());
    bool nestedResult = true;
    // DataReceived fires while Qor_WakeUpRead is waiting, and this handler calls a read and a wake
    // from inside that wait. Neither nested call may send anything: there are no 0x20 page reads,
    // only the outer routine's two 0x90 frames, and the nested wake returns false. Once
    // nestedResult turns false, further nesting stops. Busy is clear after the outer call returns.
    QObject::connect(&rig.port, &SerialPort::DataReceived, [&] {
        if (rig.comm.IsWaiting() && nestedResult) {
            rig.comm.Qor_ReadDivesIndex();
            nestedResult = rig.comm.Qor_WakeUpRead();
        }
    });
    EXPECT_TRUE(rig.comm.Qor_WakeUpRead());
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(rig.Count(0x20), 0);
    EXPECT_EQ(rig.Count(0x90), 2) << "the wake and the one that confirms the firmware revision; none nested";
    EXPECT_FALSE(rig.members.Busy);
}

} // namespace
} // namespace kvl::test
