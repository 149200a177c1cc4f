#pragma once
// A fresh log for one run of a device benchmark, with the program state a
// download from the QX07 starts from.

#include "shell/core/Global_Vars.h"
#include "shell/core/MDI_Rules.h"
#include "tests/support/LogFixture.h"

#include <QFile>

namespace kvl::bench {

inline void FreshDeviceLog(const QString& path)
{
    gv = Global_Vars{};
    QFile::remove(path);
    test::MakeFreshLog(path);
    gv.DB = db::Database::Open(path);
    gv.DBIsOpen = true;
    gv.ModelName = QStringLiteral("QX07");
    gv.SelectedModel = QStringLiteral("QX07");
    gv.NewDiveLTD = 1;
    gv.BaseLTD = 1;
    gv.AddDiveMode = kAddDownload + kAddAfterLast;
}

} // namespace kvl::bench
