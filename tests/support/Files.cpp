/*
 * Test file helpers: FileBytes reads a whole file or returns empty when it cannot be opened, and
 * WriteFile creates the folders and replaces the file, failing the test on error.
 */
#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kvl::test {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // The folder's creation is not checked; a failure shows as the failed open below.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size()) << qPrintable(path);
}

} // namespace kvl::test
