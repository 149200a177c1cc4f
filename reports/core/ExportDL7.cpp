/*
 * Writes the current dive as a DL7 text file. ExportDL7File writes the header lines, then reads
 * the dive's sample rows once. It writes one pipe-delimited line per sample between "ZDP{" and
 * "ZDP}", then a trailer line with the maximum depth and the end stamp. Depth and temperature
 * follow gv's units. The sequence number comes from NextExportSeqNo, which reads the last number
 * from the registry, and SaveExportSeqNo stores it back. A sample with no usable temperature takes
 * the next sample's reading, or the last one written.
 */
#include "reports/core/ExportDL7.h"

#include "analysis/core/Profile.h"
#include "platform/runtime/Runtime.h"
#include "shell/core/Global_Vars.h"
#include "shell/core/SystemServices.h"
#include "shell/core/Units.h"

#include <QDate>

#include <stdexcept>

namespace kvl {

namespace {

// The highest export sequence number; the count then starts again at 1.
constexpr int MaxSeqNo = 99;

// DL7 readers take "." only, so the file's numbers ignore the regional decimal separator.
QString DL7Text(const db::Value& value)
{
    return value.ToString();
}

QString DL7Pictured(double value, const char* picture)
{
    return Format(value, QLatin1StringView(picture));
}

// The dive's start "yyyymmddhhmm"; "" when its stored date or time is none.
QString StartStamp()
{
    const QString& d = gv.CurrentDive.DIVEDATE;
    const QString& t = gv.CurrentDive.DIVETIME;
    if (!IsDBDate(d) || !IsClockText(t))
        return {};
    // The date's first four characters, the two at offset 5 and its last two are joined with the
    // time's first and last two characters.
    return d.left(4) + d.mid(5, 2) + d.right(2) + t.left(2) + t.right(2);
}

QString UnitTags()
{
    return QString(gv.UnitDepth == 1 ? "|FSWG|ThFt" : "|MSWG|ThM") + (gv.UnitTemp == 1 ? "|F" : "|C")
           + (gv.UnitPressure == 1 ? "|PSIA" : "|bar") + (gv.UnitCylinder == 1 ? "|CF" : "|L");
}

QString SamplingTag(quint8 snapshot)
{
    static const char* const tags[] = {"|Q2S", "|Q15S", "|Q30S", "|Q1M", "|D2f", "|D5f", "|D10f"};
    // Snapshot indexes 0 to 6 pick a tag; any higher index writes a bare "|".
    return snapshot < std::size(tags) ? QString(tags[snapshot]) : QString("|");
}

QString GasText(const db::Value& percent)
{
    // Oxygen below 21 percent is written as "1". Otherwise it is "2." with two digits, so 32
    // percent gives "2.32".
    return percent.ToDouble() < 21 ? QString("1") : "2." + DL7Pictured(percent.ToDouble(), "00");
}

QString DL7TempText(double fahrenheit)
{
    return gv.UnitTemp == 1 ? DL7Text(db::Value(fahrenheit)) : DL7Pictured(FToC(fahrenheit), "###.0");
}

QString DL7DepthText(const db::Value& feet)
{
    if (feet.IsNull())
        return {};
    return gv.UnitDepth == 1 ? DL7Text(feet) : DL7Pictured(FtToM(feet), "###0.0");
}

// The samples the file lists: the sample rows of the current dive in ORDNO order.
struct DL7Sample {
    db::Value time, depth, vari, vstatus, sdepth, temp;
    bool switched = false;
    qint64 tankNo = 0;
};

std::vector<DL7Sample> ReadSamples()
{
    std::vector<DL7Sample> samples;
    const auto rs = LogDB().OpenSnapshot("Select * from DIVEDETAILS Where DIVEID = ? order by ORDNO ASC ;",
                                         {gv.CurrentDiveID});
    for (; !rs->EOF(); rs->MoveNext()) {
        if (!profile::IsSample(*rs))
            continue;
        samples.push_back({rs->Field("BTIME"), rs->Field("DEPTH"), rs->Field("VARI"), rs->Field("VSTATUS"),
                           rs->Field("SDEPTH"), rs->Field("TEMP"), rs->Field("SWITCHED").ToBool(),
                           rs->Field("TANKNO").ToLong()});
    }
    return samples;
}

// The dive temperature: the first reading other than 0, else the dive's TEMP.
db::Value DiveTemperature(const std::vector<DL7Sample>& samples)
{
    for (const DL7Sample& s : samples)
        if (!s.temp.IsNull() && s.temp.ToDouble() != 0)
            return s.temp;
    return gv.CurrentDive.TEMP;
}

QString SampleLine(const DL7Sample& s, const QString& gas, qint64 temp)
{
    // The stop depth is written as stored in feet. In metric it is scaled by 3 and integer-divided
    // by 10, so 20 ft gives 6 and 15 ft gives 4.
    const QString stop = s.sdepth.IsNull() ? QString()
                         : gv.UnitDepth == 1 ? DL7Text(s.sdepth)
                                             : QString::number(IntDiv(s.sdepth.ToDouble() * 3, 10));
    // Time is written in minutes with two decimals, so 90 seconds gives "1.50". An ascent value of
    // 5 or more writes "T", and so does bit 2 of VSTATUS.
    const QStringList fields{DL7Pictured(s.time.ToDouble() / 60, "###0.00"),
                             DL7DepthText(s.depth),
                             gas,
                             QString(),
                             s.vari.ToLong() >= 5 ? "T" : "",
                             (s.vstatus.ToLong() & 2) ? "T" : "",
                             stop,
                             DL7TempText(static_cast<double>(temp))};
    return "|" + fields.join("|") + "|";
}

} // namespace

QString DL7FileName()
{
    return "VORN_" + DL7Text(gv.CurrentDive.MODELSERNO) + "_" + StartStamp() + "_"
           + DL7Text(gv.CurrentDive.DIVENO) + ".ZXU";
}

int NextExportSeqNo()
{
    const int last = static_cast<int>(Val(GetRegSetting(HKEY_CURRENT_USER, ExportSeqKey, ExportSeqValue)));
    // Any stored value from 1 to 98 is raised by one. A missing, zero, negative or 99-and-above
    // value restarts at 1, so 98 gives 99 and 99 gives 1.
    return last >= 1 && last < MaxSeqNo ? last + 1 : 1;
}

void SaveExportSeqNo(int seqNo)
{
    SaveRegSetting(HKEY_CURRENT_USER, ExportSeqKey, ExportSeqValue, REG_SZ, Str(seqNo));
}

QString DL7GasText(bool firstRow, bool switched, qint64 tankNo)
{
    const DiveDataRec& dive = gv.CurrentDive;
    // A switch row names the gas of tank 1, 2 or 3; any other tank number writes an empty gas
    // field.
    if (switched) {
        switch (tankNo) {
        case 1:
            return GasText(dive.FO2);
        case 2:
            return GasText(dive.FO2GAS2);
        case 3:
            return GasText(dive.FO2GAS3);
        default:
            return {};
        }
    }
    // A row without a switch carries the dive's first gas only on the first sample.
    return firstRow ? GasText(dive.FO2) : QString();
}

std::optional<qint64> DL7Reading(const db::Value& temp)
{
    if (temp.IsNull())
        return std::nullopt;
    // Rounding is half-to-even, so 0.5 rounds to 0 and, like any result of 0 or less, gives no
    // reading.
    const qint64 t = RoundHalfEven(temp.ToDouble());
    if (t <= 0)
        return std::nullopt;
    return t;
}

QString DL7EndStamp(const QString& date, const QString& time, const db::Value& minutes)
{
    const QString end = AddMinutesToTime(time, minutes);   // "" for minutes beyond counting
    const QDate start = QDate::fromString(date, "yyyyMMdd");
    if (end.isEmpty() || !start.isValid())
        return {};
    const qint64 startMinutes = Val(time.left(2)) * 60 + Val(time.right(2));
    // Whole days are carried from the start's minute of the day plus the elapsed minutes. For
    // example, 23:30 plus 45 minutes gives 1410 + 45 = 1455, which is one day, so the next date is
    // joined with "0015".
    const qint64 days = (startMinutes + RoundHalfEven(minutes.ToDouble())) / (24 * 60);
    return start.addDays(days).toString("yyyyMMdd") + end.left(2) + end.right(2);
}

namespace {

// The end stamp of a dive whose elapsed time is empty stops the export; the message names the dive.
QString DL7EndStampOf(const QString& diveNo, const QString& date, const QString& time, const db::Value& minutes)
{
    // A NullValueError from the elapsed minutes is thrown again as a runtime_error that adds the
    // dive number to its text.
    try {
        return DL7EndStamp(date, time, minutes);
    } catch (const NullValueError& e) {
        throw std::runtime_error(QString("%1\nDive #%2 has no elapsed time.").arg(e.what(), diveNo).toStdString());
    }
}

} // namespace

ExportOutcome ExportDL7File(const QString& path, int seqNo)
{
    // The lambda writes every line. WriteExportFile owns the file and produces the outcome.
    return WriteExportFile(path, [&](ExportFile& file, ExportOutcome&) {
        const DiveDataRec& dive = gv.CurrentDive;
        const QString start = StartStamp();
        const QString n = QString::number(seqNo);
        const QString diveNo = DL7Text(dive.DIVENO);
        // With a known start the stamp gains "00" before the "|"; an unknown start leaves the
        // field empty.
        file.Line("FSH|^~<>{}|822N^^|ZXU|" + start + (start.isEmpty() ? "|" : "00|"));
        file.Line("ZRH|^~<>{}|RUV100|" + DL7Text(dive.MODELSERNO) + UnitTags() + "|");
        file.Line("ZAR{}");
        const std::vector<DL7Sample> samples = ReadSamples();
        const db::Value diveTemp = DiveTemperature(samples);
        const QString diveTempText = diveTemp.IsNull() ? QString()
                                     : gv.UnitTemp == 1 ? DL7Text(diveTemp)
                                                        : DL7Pictured(FToC(diveTemp), "###.0");
        // Any non-zero data type writes "I"; a data type of 0 writes "M".
        file.Line("ZDH|" + n + "|" + diveNo + (dive.DATATYPE != 0 ? "|I" : "|M") + SamplingTag(dive.SNAPSHOT) + "|"
                  + start + "|" + diveTempText + "|");
        file.Line("ZDP{");
        // This is the fallback for a last sample that has no reading of its own.
        qint64 previous = RoundHalfEven(diveTemp.ToDouble());
        for (size_t i = 0; i < samples.size(); ++i) {
            const DL7Sample& s = samples[i];
            std::optional<qint64> temp = DL7Reading(s.temp);
            if (!temp)
                temp = i + 1 < samples.size() ? RoundHalfEven(samples[i + 1].temp.ToDouble()) : previous;
            file.Line(SampleLine(s, DL7GasText(i == 0, s.switched, s.tankNo), *temp));
            previous = *temp;
        }
        file.Line("ZDP}");
        // When gv.rsDiveData is open and not at EOF, the start time and minutes come from its
        // current row; otherwise they come from gv.CurrentDive.
        const db::Value startTime = gv.rsDiveData && !gv.rsDiveData->EOF() ? gv.rsDiveData->Field("DIVETIME")
                                                                           : db::Value(dive.DIVETIME);
        const db::Value minutes = gv.rsDiveData && !gv.rsDiveData->EOF() ? gv.rsDiveData->Field("BTIME") : dive.BTIME;
        // An empty start leaves its first eight characters empty, which is no valid date, so the
        // end stamp is empty.
        file.Line("ZDT|" + n + "|" + diveNo + "|" + DL7DepthText(dive.MDEPTH) + "|"
                  + DL7EndStampOf(diveNo, start.left(8), startTime.ToString(), minutes) + "|");
    });
}

} // namespace kvl
