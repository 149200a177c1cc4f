// The cable's udev rule, read as udev reads it and matched against the properties of
// ports: the interface's port gets the seat's access and ModemManager's leave; others
// nothing.
#include "platform/serial/SerialPort.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace kvl {
namespace {

struct RuleKey {
    QString key;     // SUBSYSTEM, ATTRS{idVendor}, TAG, ENV{ID_MM_DEVICE_IGNORE}, ...
    QString op;      // ==, !=, =, +=, :=
    QString value;
};

// The rules of the file: one per line that is neither empty nor a comment.
std::vector<std::vector<RuleKey>> ReadRules(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    static const QRegularExpression keyPattern(QStringLiteral(R"re(^\s*([A-Z_]+(?:\{[^}]+\})?)\s*(==|!=|\+=|:=|=)\s*"([^"]*)"\s*(?:,|$))re"));
    std::vector<std::vector<RuleKey>> rules;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        std::vector<RuleKey> rule;
        while (!line.isEmpty()) {
            const QRegularExpressionMatch m = keyPattern.match(line);
            if (!m.hasMatch()) {
                ADD_FAILURE() << "udev cannot read: " << line.toStdString();
                break;
            }
            rule.push_back({m.captured(1), m.captured(2), m.captured(3)});
            line = line.mid(m.capturedLength()).trimmed();
        }
        rules.push_back(rule);
    }
    return rules;
}

// A device as udev sees it: its own properties and those of its parents (ATTRS{}, the
// USB device's ids among them).
using Device = std::map<QString, QString>;

// The assignments the rules make on the device, "KEY op value" each.
std::vector<QString> Apply(const std::vector<std::vector<RuleKey>>& rules, const Device& device)
{
    std::vector<QString> assigned;
    for (const auto& rule : rules) {
        bool matches = true;
        for (const RuleKey& k : rule) {
            if (k.op != QLatin1String("==") && k.op != QLatin1String("!="))
                continue;
            const auto it = device.find(k.key);
            const bool equal = it != device.end() && it->second == k.value;
            matches = matches && (k.op == QLatin1String("==") ? equal : !equal);
        }
        if (!matches)
            continue;
        for (const RuleKey& k : rule)
            if (k.op != QLatin1String("==") && k.op != QLatin1String("!="))
                assigned.push_back(k.key + ' ' + k.op + ' ' + k.value);
    }
    return assigned;
}

QString Hex(quint16 id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}

TEST(UdevRuleTest, TheInterfacesPortGetsTheSeatsAccessAndNoOtherPortDoes)
{
    const auto rules = ReadRules(QStringLiteral(KVL_UDEV_RULE));
    ASSERT_FALSE(rules.empty());
    const Device cablePort{{"SUBSYSTEM", "tty"},
                           {"KERNEL", "ttyUSB0"},
                           {"ATTRS{idVendor}", Hex(VavedaverVendorId)},
                           {"ATTRS{idProduct}", Hex(VavedaverProductId)}};
    const std::vector<QString> granted{"TAG += uaccess", "ENV{ID_MM_DEVICE_IGNORE} = 1"};
    Device otherProduct = cablePort;
    otherProduct["ATTRS{idProduct}"] = Hex(quint16(VavedaverProductId + 1));
    Device otherVendor = cablePort;
    otherVendor["ATTRS{idVendor}"] = Hex(quint16(VavedaverVendorId + 1));
    Device usbDeviceItself = cablePort;   // the USB device node is no serial port
    usbDeviceItself["SUBSYSTEM"] = "usb";
    const struct {
        const char* what;
        Device device;
        std::vector<QString> assigned;
    } cases[] = {
        {"the interface's port", cablePort, granted},
        {"another product of the same maker", otherProduct, {}},
        {"another maker's port", otherVendor, {}},
        {"the interface's USB device node", usbDeviceItself, {}},
        {"a port without USB ids", {{"SUBSYSTEM", "tty"}, {"KERNEL", "ttyS0"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Apply(rules, c.device), c.assigned);
    }
}

} // namespace
} // namespace kvl
