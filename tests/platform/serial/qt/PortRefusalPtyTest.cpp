// A cable's port that exists but will not open, through QSerialPort on a pseudo-terminal:
// the cause and its remedy come beneath "USB Vavedaver NOT FOUND.". The steps run as an
// ordinary user, as a diver runs the program: a port's modes mean nothing to root.
#include "device/core/CommLink.h"
#include "platform/serial/qt/QtSerialPort.h"
#include "tests/device/core/DeviceTestBase.h"
#include "tests/device/core/RecordingSurface.h"


#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace kvl::test {
namespace {

constexpr uid_t kOrdinaryUser = 65534;

// As root the effective user is nobody until this goes; otherwise the user stays.
class AsAnOrdinaryUser {
public:
    AsAnOrdinaryUser() : switched_(geteuid() == 0 && setegid(kOrdinaryUser) == 0 && seteuid(kOrdinaryUser) == 0) {}
    ~AsAnOrdinaryUser()
    {
        if (switched_ && seteuid(0) == 0)
            (void)setegid(0);
    }
    AsAnOrdinaryUser(const AsAnOrdinaryUser&) = delete;
    AsAnOrdinaryUser& operator=(const AsAnOrdinaryUser&) = delete;

private:
    bool switched_;
};

// A pseudo-terminal whose far end this test holds; its path is the port.
class PseudoTerminal {
public:
    PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            path_ = QString::fromLocal8Bit(ptsname(master_));
    }
    ~PseudoTerminal()
    {
        if (master_ >= 0)
            close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    const QString& Path() const { return path_; }

private:
    int master_;
    QString path_;
};

class PortRefusalPtyTest : public DeviceTest {
protected:
    SteadyClock clock{0.1};
    QtSerialPort port;
    CommMembers members;
    RecordingSurface surface{members};
    CommLink comm{members, surface, clock};

    void SetUp() override
    {
        DeviceTest::SetUp();
        comm.SetPort(&port);
    }
};

TEST_F(PortRefusalPtyTest, APortThatWillNotOpenIsNamedWithItsCause)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.Path().isEmpty());
    const QString notATerminal = QStringLiteral("/dev/null");   // open to all, but no terminal
    QtSerialPort otherProgram;
    struct Case {
        const char* what;
        QString path;
        std::function<void()> prepare;
        PortRefusal cause;
        std::vector<QString> told;   // parts of the cause beneath the message
    };
    const Case cases[] = {
        {"a port this account may not open", pty.Path(), [&] { chmod(pty.Path().toLocal8Bit().constData(), 0); },
         PortRefusal::PermissionDenied,
         {"The cable's port " + pty.Path() + " was found", "(permission denied)", "Install the KVL package",
          "sudo usermod -aG ", "log in again"}},
        {"a port another program holds", pty.Path(),
         [&] {
             chmod(pty.Path().toLocal8Bit().constData(), 0666);
             ASSERT_TRUE(otherProgram.Open(pty.Path())) << otherProgram.ErrorText().toStdString();
         },
         PortRefusal::InUse, {"The cable's port " + pty.Path() + " was found", "another program is using it"}},
        {"a device that is no terminal", notATerminal, [] {},
         PortRefusal::Other, {"The cable's port " + notATerminal + " was found, but it could not be opened: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv portEnv("KVL_PORT", c.path.toLocal8Bit());
        c.prepare();
        {
            AsAnOrdinaryUser diver;
            comm.TestVavedaver();
        }
        otherProgram.Close();
        EXPECT_FALSE(members.VavedaverFound);
        EXPECT_EQ(port.OpenRefusal(), c.cause) << port.ErrorText().toStdString();
        EXPECT_EQ(surface.message, "USB Vavedaver NOT FOUND.\n" + members.PortCause);
        EXPECT_EQ(surface.messageColor, MessageRed);
        for (const QString& part : c.told)
            EXPECT_TRUE(members.PortCause.contains(part)) << members.PortCause.toStdString() << "\nlacks " << part.toStdString();
    }
}

} // namespace
} // namespace kvl::test
