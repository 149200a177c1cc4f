/*
 * Damages SQLite log files in place by writing at offsets taken from the SQLite file format: page
 * n starts at (n - 1) * page_size, and header and page numbers are big-endian. PagesOf opens the
 * log only to read a schema entry's root page and the page size. The damage functions then write
 * the file through QFile, reporting problems with gtest assertions, which return from the function
 * on failure. RootAt instead edits sqlite_schema through SQL, and MarkFileChanged bumps the
 * header's change counter so that open connections read the file again.
 */
#include "tests/support/DamagedPages.h"

#include "platform/db/Db.h"

#include <QFile>
#include <QtEndian>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace kvl::test {

namespace {

// Random noise uses a fixed seed, so every run writes the same bytes.
QByteArray PageBytes(qint64 size, PageDamage damage)
{
    switch (damage) {
    case PageDamage::Zeros:
        return QByteArray(size, '\0');
    case PageDamage::Pattern:
        return QByteArray(size, '\x5a');
    case PageDamage::RandomBytes:
        break;
    }
    QByteArray noise(size, Qt::Uninitialized);
    quint32 seed = 36;
    for (char& c : noise)
        c = char((seed = seed * 1103515245u + 12345u) >> 16);
    return noise;
}

} // namespace

namespace {

struct Pages {
    qint64 root = 0;
    qint64 size = 0;
};

Pages PagesOf(const QString& path, const QString& name)
{
    auto log = db::Database::Open(path);
    // The connection opened above is released when this returns.
    return {log->Scalar("Select rootpage from sqlite_schema where name = ?", {name}).ToLong(),
            log->Scalar("PRAGMA page_size").ToLong()};
}

// Offsets from the SQLite format: the header's first free-list trunk page number; in a trunk page,
// the count of leaf entries at 4 and the first leaf page number at 8.
constexpr qint64 kFirstTrunkOffset = 32;     // in the file header
constexpr qint64 kLeafCountOffset = 4;       // in a trunk page
constexpr qint64 kFirstLeafOffset = 8;

// A page or header field of four big-endian bytes.
quint32 ReadNumber(QFile& file, qint64 offset)
{
    file.seek(offset);
    return qFromBigEndian<quint32>(file.read(4).constData());
}

} // namespace

void FreeListNames(const QString& path, const QString& name)
{
    const Pages pages = PagesOf(path, name);
    ASSERT_GT(pages.root, 0) << qPrintable(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 trunk = ReadNumber(file, kFirstTrunkOffset);
    ASSERT_GT(trunk, 0) << "the log has no free pages";
    // Page numbers start at 1: with 4096-byte pages, trunk 5 starts at byte 16384.
    const qint64 trunkStart = (trunk - 1) * pages.size;
    ASSERT_GT(ReadNumber(file, trunkStart + kLeafCountOffset), 0u) << "the free list's trunk names no page";
    uchar number[4];
    qToBigEndian(quint32(pages.root), number);
    ASSERT_TRUE(file.seek(trunkStart + kFirstLeafOffset));
    // Overwrites the trunk's first leaf entry with the root page number.
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(number), 4), 4);
}

void RootAt(const QString& path, const QString& name, const QString& ownerName)
{
    auto log = db::Database::Open(path);
    // Defensive mode forbids writes to the schema table, so it is turned off before
    // writable_schema.
    sqlite3_db_config(log->Handle(), SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    log->Execute("PRAGMA writable_schema = ON");
    // Exactly one schema row must change; a name that does not exist fails here.
    ASSERT_EQ(log->Execute("Update sqlite_schema set rootpage = (Select rootpage from sqlite_schema where name = ?) "
                           "where name = ?",
                           {ownerName, name}),
              1)
        << qPrintable(name);
}

namespace {

// Page type bytes of the SQLite format for interior and leaf index b-tree pages.
constexpr uchar kInteriorIndexPage = 0x02;
constexpr uchar kLeafIndexPage = 0x0a;

// The bytes a varint takes at the start of bytes.
int VarintLength(const QByteArray& bytes)
{
    // Every byte with the high bit set continues the varint, up to 9 bytes: 0x81 0x05 gives 2.
    int length = 1;
    while (length < 9 && (uchar(bytes[length - 1]) & 0x80))
        ++length;
    return length;
}

} // namespace

namespace {

// What is done to the first entry of an index.
enum class KeyDamage { FlipValueBit, OverrunRecord };

// The serial type of an eight-byte integer.
constexpr char kEightByteInteger = 6;

void DamageFirstIndexKey(const QString& path, const QString& name, KeyDamage damage)
{
    const Pages pages = PagesOf(path, name);
    // Page 1 holds the schema and a 100-byte file header, and the offsets below assume neither.
    ASSERT_GT(pages.root, 1) << qPrintable(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    qint64 page = pages.root;
    for (;;) {
        const qint64 start = (page - 1) * pages.size;
        ASSERT_TRUE(file.seek(start));
        const uchar type = uchar(file.read(1).at(0));
        ASSERT_TRUE(type == kInteriorIndexPage || type == kLeafIndexPage) << qPrintable(name) << " page " << page;
        // The cell pointer array follows the page header, which is 12 bytes on interior pages
        // (they hold a right child) and 8 on leaves; the first pointer is the entry with the
        // lowest key.
        ASSERT_TRUE(file.seek(start + (type == kInteriorIndexPage ? 12 : 8)));
        // Cell pointers are offsets from the start of the page.
        const qint64 cell = start + qFromBigEndian<quint16>(file.read(2).constData());
        if (type == kInteriorIndexPage) {
            // An interior index cell starts with its left child's four-byte page number.
            page = ReadNumber(file, cell);   // the leftmost child
            continue;
        }
        // A leaf cell: the payload's size, then the record: its header's size, the
        // first value's type, ..., the values. The constants 0 and 1 (types 8 and 9)
        // take no byte of their own: the flip turns one into the other.
        ASSERT_TRUE(file.seek(cell));
        // 16 bytes hold the payload size varint (at most 9 bytes) and the start of the record
        // header.
        const QByteArray bytes = file.read(16);
        const int sizeLength = VarintLength(bytes);
        const qint64 record = cell + sizeLength;
        if (damage == KeyDamage::OverrunRecord) {
            // record + 1 is the first serial type, assuming the header size takes one byte; type 6
            // claims eight bytes the value does not have.
            ASSERT_TRUE(file.seek(record + 1));
            ASSERT_EQ(file.write(&kEightByteInteger, 1), 1);
            return;
        }
        const uchar firstType = uchar(bytes[sizeLength + 1]);
        // For types 8 and 9, the serial type byte itself is flipped. Otherwise the first value
        // byte lies a header size past the record start: with header size 3, at record + 3.
        const qint64 keyByte = firstType == 8 || firstType == 9 ? record + 1 : record + uchar(bytes[sizeLength]);
        ASSERT_TRUE(file.seek(keyByte));
        // XOR with 1 changes only the lowest bit.
        const char flipped = char(file.read(1).at(0) ^ 0x01);
        ASSERT_TRUE(file.seek(keyByte));
        ASSERT_EQ(file.write(&flipped, 1), 1);
        return;
    }
}

} // namespace

void FlipIndexKeyByte(const QString& path, const QString& name)
{
    DamageFirstIndexKey(path, name, KeyDamage::FlipValueBit);
}

void OverrunIndexKey(const QString& path, const QString& name)
{
    DamageFirstIndexKey(path, name, KeyDamage::OverrunRecord);
}

void DamageRootPage(const QString& path, const QString& name, PageDamage damage)
{
    const Pages pages = PagesOf(path, name);
    ASSERT_GT(pages.root, 0) << qPrintable(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((pages.root - 1) * pages.size));
    // Writes a whole page of the chosen bytes over the root page.
    ASSERT_EQ(file.write(PageBytes(pages.size, damage)), pages.size);
}

namespace {
// The SQLite header's four-byte file change counter.
constexpr qint64 kChangeCounterOffset = 24;   // in the file header
} // namespace

void MarkFileChanged(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    uchar counter[4];
    // Adds one in big-endian; at the top of the range it wraps to 0 as unsigned arithmetic.
    qToBigEndian(ReadNumber(file, kChangeCounterOffset) + 1, counter);
    ASSERT_TRUE(file.seek(kChangeCounterOffset));
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(counter), 4), 4);
}

} // namespace kvl::test
