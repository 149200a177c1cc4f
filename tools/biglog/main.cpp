// Makes a log of many dives, as the benchmarks make theirs, for a walk through the real
// window:  biglog PATH DIVES SAMPLES_PER_DIVE
// The dives are downloaded ones with companions and a location and a site of their own.

#include "tests/support/BigLog.h"
#include "tests/support/KvlTest.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: biglog PATH DIVES SAMPLES_PER_DIVE\n");
        return 2;
    }
    kvl::test::EnsureApplication();   // also finds the build's share folder
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (QFile::exists(path)) {
        std::fprintf(stderr, "%s exists already\n", argv[1]);
        return 1;
    }
    const int dives = QByteArray(argv[2]).toInt();
    kvl::test::MakeBigLog(path, {.dives = dives,
                                 .samplesPerDive = QByteArray(argv[3]).toInt(),
                                 .downloaded = true,
                                 .peoplePerKind = 50,
                                 .names = dives});
    return 0;
}
