/*
 * Saves and loads dive archives. Saving passes the template through ScrambleFile into a work copy
 * (the target path plus ".dec"), opens that copy as a database, writes the unit row, the page
 * bytes and the dive list in one transaction, then scrambles the copy to the target path. Loading
 * reads the DCInfo row and the DATA pages back from a file that UnscrambleArchive has already made
 * plain. ArchiveClose releases the recordset and database handles when each step's block ends,
 * normally or by exception. Plain images are the raw page bytes, written with no database.
 */
#include "device/core/DownloadArchive.h"

#include "platform/db/Db.h"
#include "shell/core/Scramble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>

Q_LOGGING_CATEGORY(lcArchive, "kvl.device")

namespace kvl::device {

namespace {

// Each INSERT carries this many rows, and each row binds PageSlotSize + 1 parameters. The final
// batch is shorter when ArchivePages is not a multiple of it.
constexpr int PagesPerInsert = 500;

// The serial is zero-padded to six digits: serial 1234 gives "001234", followed by ten time digits
// (yyMMddHHmm) and ".dat".
QString NamePart(qint32 serial, const QDateTime& when)
{
    return QString::number(serial).rightJustified(6, '0') + when.toString("yyMMddHHmm") + ".dat";
}

// Deletes every *.dec file in the folder, not only the one this save made.
void RemoveWorkFiles(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList({"*.dec"}, QDir::Files))
        dir.remove(name);
}

// Bytes past the end of a short image read as 0, so the archive is padded with zeros.
int SlotByte(const Image& image, int i)
{
    return i < static_cast<int>(image.size()) ? image[static_cast<size_t>(i)] : 0;
}

void WriteData(db::Database& db, const Image& image)
{
    const QString head = QStringLiteral("Insert into DATA values ");
    // One "(?,?,…)" row of PageSlotSize + 1 placeholders: the page number, then its bytes.
    const QString marks = "(" + QStringList(PageSlotSize + 1, "?").join(',') + ")";
    for (int first = 0; first < ArchivePages; first += PagesPerInsert) {
        const int last = std::min(ArchivePages, first + PagesPerInsert);
        QStringList tuples;
        db::Params params;
        params.reserve((last - first) * (PageSlotSize + 1));
        for (int page = first; page < last; ++page) {
            tuples << marks;
            params.emplace_back(page);
            for (int k = 0; k < PageSlotSize; ++k)
                params.emplace_back(SlotByte(image, page * PageSlotSize + k));
        }
        db.Execute(head + tuples.join(','), params);
    }
}

// Commit is reached only when every insert succeeded; a DbError thrown by any step skips it and
// reaches SaveArchive's handler. divesIndex receives the opened table, so ArchiveClose can reset
// it.
void WriteContent(db::Database& db, std::unique_ptr<db::Recordset>& divesIndex, const ArchiveContent& c)
{
    db::Transaction tx(db);
    db.Execute("Insert into DCInfo (DCName, DCCode, DCSerialNo) values (?, ?, ?)", {c.modelName, c.modelId, c.serial});
    WriteData(db, c.image);
    divesIndex = db.OpenTable("DivesIndex");
    for (const DiveListRecord& r : c.dives) {
        // List slots with no dive number (0 or below) are not stored.
        if (r.DiveNo <= 0)
            continue;
        divesIndex->AddNew();
        divesIndex->SetField("DiveNo", r.DiveNo);
        divesIndex->SetField("DiveDate", r.DiveDate);
        divesIndex->SetField("DiveTime", r.DiveTime);
        divesIndex->SetField("SA", r.SA);
        divesIndex->SetField("EA", r.EA);
        divesIndex->SetField("DiveMode", static_cast<int>(r.DiveMode));
        divesIndex->SetField("IsSaved", r.IsSaved);
        divesIndex->Update();
    }
    tx.Commit();
}

// With no DCInfo row the model name becomes "Unknown" and modelId and serial keep their previous
// values.
void ReadContent(db::Database& file, ArchiveContent& content)
{
    auto info = file.OpenRecordset("Select * from DCInfo ;");
    if (info->EOF()) {
        content.modelName = "Unknown";
    } else {
        content.modelName = info->Field("DCName").ToString();
        content.modelId = static_cast<qint32>(info->Field("DCCode").ToLong());
        content.serial = static_cast<qint32>(info->Field("DCSerialNo").ToLong());
    }
    content.image.assign(RxBufferSize, 0);
    // Rows fill consecutive slots in page order, and it is the slot count, not the PAGE value,
    // that places them. Column 0 (the page number) is skipped through k + 1, and at most
    // ArchivePages rows are read.
    auto data = file.OpenRecordset("Select * from DATA ORDER BY PAGE ASC ;");
    const QStringList columns = data->FieldNames();
    for (int slot = 0; !data->EOF() && slot < ArchivePages; data->MoveNext(), ++slot) {
        for (int k = 0; k < PageSlotSize && k + 1 < columns.size(); ++k)
            content.image[static_cast<size_t>(slot * PageSlotSize + k)] =
                static_cast<quint8>(data->Field(columns[k + 1]).ToLong());
    }
}

// Closes the archive database (and its set) when the step that opened it ends.
class ArchiveClose {
public:
    // Resets the recordset before closing its database, so the set never outlives it. Copying is
    // deleted so the close runs once.
    explicit ArchiveClose(ArchiveHandles h) : h_(h) {}
    ~ArchiveClose()
    {
        h_.rsDownloadIndex.reset();
        if (h_.DownloadFileDB)
            h_.DownloadFileDB->Close();
        h_.DownloadFileDB.reset();
    }
    ArchiveClose(const ArchiveClose&) = delete;
    ArchiveClose& operator=(const ArchiveClose&) = delete;

private:
    ArchiveHandles h_;
};

} // namespace

// Spaces in the model name become underscores here; the plain image name keeps them.
QString ArchiveFileName(const QString& modelName, qint32 serial, const QDateTime& when)
{
    return QString(modelName).replace(' ', '_') + NamePart(serial, when);
}

QString PlainImageFileName(const QString& modelName, qint32 serial, const QDateTime& when)
{
    return modelName + NamePart(serial, when);
}

// The handles are locals, so they end with this call.
QString SaveArchive(const QString& path, const QString& templatePath, const ArchiveContent& content)
{
    std::unique_ptr<db::Database> fileDb;
    std::unique_ptr<db::Recordset> divesIndex;
    return SaveArchive(path, templatePath, content, {fileDb, divesIndex});
}

QString SaveArchive(const QString& path, const QString& templatePath, const ArchiveContent& content,
                    ArchiveHandles handles)
{
    const QString work = path + ".dec";
    // ScrambleFile returns 0 on failure; a failed template copy returns before any database is
    // opened.
    if (ScrambleFile(templatePath, work, ScrambleKey) == 0)
        return "Error saving dive data.";
    QString error;
    {
        ArchiveClose closing(handles);
        // The outer catch reports a failed open and the inner one a failed write, each with its
        // own message.
        try {
            handles.DownloadFileDB = db::Database::Open(work);
            try {
                WriteContent(*handles.DownloadFileDB, handles.rsDownloadIndex, content);
            } catch (const db::DbError& e) {
                qCWarning(lcArchive) << "writing the archive failed:" << e.Message();
                error = "Could not save the dive computer information.";
            }
        } catch (const db::DbError& e) {
            qCWarning(lcArchive) << "opening the archive's work copy failed:" << e.Message();
            error = "Could not open dive data file.";
        }
    }
    if (error.isEmpty() && ScrambleFile(work, path, ScrambleKey) == 0) {
        qCWarning(lcArchive) << "scrambling the archive failed:" << path;
        error = "Error saving dive data.";
    }
    // Work files are kept whenever any step failed.
    if (error.isEmpty())
        RemoveWorkFiles(QFileInfo(path).absolutePath());
    return error;
}

bool SavePlainImage(const QString& path, const Image& image)
{
    // Always ArchivePages * PageSlotSize bytes, zero-padded from a short image. The result is true
    // only when the open succeeds and the whole buffer is written.
    QByteArray records(ArchivePages * PageSlotSize, '\0');
    for (int i = 0; i < records.size(); ++i)
        records[i] = static_cast<char>(SlotByte(image, i));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(records) == records.size();
}

QString LoadPlainArchive(const QString& path, ArchiveContent& content)
{
    std::unique_ptr<db::Database> fileDb;
    std::unique_ptr<db::Recordset> divesIndex;
    return LoadPlainArchive(path, content, {fileDb, divesIndex});
}

QString LoadPlainArchive(const QString& path, ArchiveContent& content, ArchiveHandles handles)
{
    QString error;
    {
        ArchiveClose closing(handles);
        try {
            handles.DownloadFileDB = db::Database::Open(path);
            ReadContent(*handles.DownloadFileDB, content);
        } catch (const db::DbError& e) {
            qCWarning(lcArchive) << "reading the archive failed:" << e.Message();
            error = "Could not open dive data file.";
        }
    }
    QFile::remove(path);
    return error;
}

bool UnscrambleArchive(const QString& storedPath, const QString& plainPath)
{
    // The same key is used in both directions; success is a return of 1.
    return ScrambleFile(storedPath, plainPath, ScrambleKey) == 1;
}

} // namespace kvl::device
