#include "tests/shell/MainFrmTest.h"

#include "shell/MDI_MainFrm.h"
#include "shell/core/Global_Vars.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace kvl::test {

void MainFrmTest::SetUp()
{
    KvlTest::SetUp();
    LayOutHome();
    gv = Global_Vars();
}

void MainFrmTest::TearDown()
{
    DestroyMainFrm();
    gv = Global_Vars();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A program ended by the test asked the application to quit with no loop running:
    // that request stands, and every later event loop (a progress window's wait) would
    // return at once. The application's own loop takes it and clears it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    KvlTest::TearDown();
}

bool MainFrmTest::StartUp()
{
    return MainFrm().MDIForm_Load();
}

const Prompt& MainFrmTest::LastPrompt(size_t fromEnd) const
{
    const auto& prompts = dialogs.Prompts();
    if (prompts.size() <= fromEnd)
        throw std::out_of_range("fewer prompts were shown");
    return prompts[prompts.size() - 1 - fromEnd];
}

QString MainFrmTest::LogWithoutModelRow(const QString& name)
{
    const QString path = Logs() + "/" + name;
    QFile::copy(SampleLog(), path);
    auto log = db::Database::Open(path);
    log->Execute("Delete from DC_PROPERTIES where MODELID = 6774 ;");
    return path;
}

QString MainFrmTest::WriteFile(const QString& relativePath, const QByteArray& bytes)
{
    const QString path = Home() + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace kvl::test
