/*
 * Runs a report job on a printer and turns a failure into an aborted document, adding a message
 * unless the failure is a stop. The job factories pair each report's title with a lambda that
 * calls its drawing. The gauge settings job captures the model id and serial number by value, so
 * the job keeps them after the factory returns.
 */
#include "reports/core/ReportRun.h"

#include "platform/db/Db.h"
#include "platform/dialogs/Dialogs.h"
#include "reports/core/DivesList.h"
#include "reports/core/GaugeSettings.h"
#include "reports/core/PersonalInfo.h"
#include "shell/core/LogCheck.h"

#include <QLoggingCategory>

#include <exception>

namespace kvl {

Q_LOGGING_CATEGORY(lcReports, "kvl.reports")

bool DrawReport(Printer& printer, const ReportJob& job, const WorkProgress& progress)
{
    try {
        job.draw(printer, progress);
        return true;
    } catch (const WorkStopped&) {
        printer.AbortDoc();
        return false;
    } catch (const std::exception& e) {
        printer.AbortDoc();
        SayReportFailed(e, "printing " + job.title);
        return false;
    }
}

void SayReportFailed(const std::exception& error, const QString& what)
{
    qCWarning(lcReports, "%s failed: %s", qPrintable(what), error.what());
    // A read of the log names the log and its refusal, as every road says it.
    MsgBox("Could not print the report.\n" + ReadFailureText(error), MsgButtons::OK, MsgIcon::Critical, "Print");
}

ReportJob DivesListJob()
{
    return {DivesListTitle(), [](Printer& printer, const WorkProgress& progress) { PrintDivesList(printer, progress); }};
}

ReportJob PersonalInfoJob()
{
    return {PersonalInfoTitle(), [](Printer& printer, const WorkProgress&) { PrintPersonalInfo(printer); }};
}

ReportJob GaugeSettingsJob(qint32 modelId, qint32 serialNo)
{
    return {GaugeSettingsTitle(),
            [modelId, serialNo](Printer& printer, const WorkProgress&) { PrintGaugeSettings(printer, modelId, serialNo); }};
}

} // namespace kvl
