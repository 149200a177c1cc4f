/*
 * Tests for storing the settings of a dive unit. StoreUnitSettings saves a unit's raw settings
 * block and reported legs as its DC_SETTINGS row and DC_NAV legs. ReadEditedSet gathers the edited
 * set (serial EditedSerial) for a write, and StoreWrittenSettings records what a unit holds after
 * such a write. The tests check that a failed database step leaves the unit's earlier row and legs
 * in place, and that the edited set is left alone.
 */
#include "settings/core/UnitSettings.h"
#include "shell/core/Lookups.h"
#include "tests/support/KvlTest.h"
#include "tests/support/LogFixture.h"

namespace kvl::settings {
namespace {

// Serial of the unit whose settings are stored.
constexpr qint32 Unit = 10203;

class UnitSettingsTest : public test::KvlTest {
protected:
    void SetUp() override
    {
        test::KvlTest::SetUp();
        const QString path = Home() + "/log.dlg";
        ASSERT_TRUE(test::MakeFreshLog(path));
        db = db::Database::Open(path);
    }

    // Sets one byte of the raw block; every other byte stays zero.
    void SetByte(int byte, int value) { block[byte] = static_cast<char>(value); }

    int Count(const QString& table, qint32 serial)
    {
        return static_cast<int>(
            db->Scalar("Select count(*) from " + table + " where DCID = ? and DCSERIALNO = ?", {kServedModel, serial})
                .ToLong());
    }

    // Reads one column of the stored row; a missing row reads as an empty set of values.
    db::Value Column(const QString& column, qint32 serial)
    {
        return ValueOf(ReadSettingsRow(*db, {kServedModel, serial}).value_or(SettingsValues{}), column);
    }

    std::unique_ptr<db::Database> db;
    // Raw settings block, PageBytes long and all zero at the start.
    QByteArray block = QByteArray(PageBytes, '\0');
    // Legs as a unit reports them, with no leg numbers.
    std::vector<DCNavLeg> legs;
};

TEST_F(UnitSettingsTest, ReadingAUnitAddsItsRowOnceAndReplacesItsLegs)
{
    SetByte(0, 8);      // 40 ft
    SetByte(8, 0x10);   // 24-hour clock
    legs = {{90, true, false, 60}, {180, false, true, 120}};
    // The unit starts with seven stale legs, all of which are to be replaced.
    ReplaceLegs(*db, {kServedModel, Unit}, LegRows(std::vector<DCNavLeg>(7, DCNavLeg{1, false, false, 5})));

    // The return value follows the clock byte: 0x10 at byte 8 gives Hour24, and 0 gives Hour12.
    EXPECT_EQ(StoreUnitSettings(*db, kServedModel, Unit, block, legs, "2B"), Hour24);
    SetByte(0, 80);
    SetByte(8, 0);
    EXPECT_EQ(StoreUnitSettings(*db, kServedModel, Unit, block, legs, "2C"), Hour12);

    EXPECT_EQ(Count("DC_SETTINGS", Unit), 1);
    // A byte-0 value of 80 is stored as 400, as 8 was stored as 40; the second store overwrote the
    // first row.
    EXPECT_EQ(Column("MAXDEPTH", Unit).ToLong(), 400);
    EXPECT_EQ(Column("FIRMWAREREV", Unit).ToString(), "2C");
    const auto rows = ReadLegs(*db, {kServedModel, Unit});
    // Only the two reported legs remain.
    ASSERT_EQ(rows.size(), 2u);
    // Legs are numbered from 1 in order; a true flag is stored as -1 and a false one as 0.
    EXPECT_EQ(rows[1].LEGNO.ToLong(), 2);
    EXPECT_EQ(rows[1].HEADING.ToLong(), 180);
    EXPECT_EQ(rows[1].CDT.ToLong(), 120);
    EXPECT_EQ(rows[1].AUDIBLEALARM.ToLong(), 0);
    EXPECT_EQ(rows[1].LIGHTALARM.ToLong(), -1);
    // The factory set and the edited set of the model are not touched.
    EXPECT_EQ(Count("DC_SETTINGS", FactorySerial), 1);
}

TEST_F(UnitSettingsTest, AFailedStoreLeavesTheUnitAsItWas)
{
    ReplaceLegs(*db, {kServedModel, Unit}, LegRows({{1, false, false, 5}, {2, false, false, 5}}));
    legs = {{90, true, false, 60}};
    // Makes the insert of the new leg fail.
    db->Execute("CREATE TRIGGER no_nav BEFORE INSERT ON DC_NAV WHEN NEW.HEADING = 90 "
                "BEGIN SELECT RAISE(ABORT, 'full'); END");
    EXPECT_THROW(StoreUnitSettings(*db, kServedModel, Unit, block, legs, "2B"), db::DbError);
    // No settings row is left and the two old legs are back, so the row and the legs are stored
    // together or not at all.
    EXPECT_EQ(Count("DC_SETTINGS", Unit), 0);
    EXPECT_EQ(Count("DC_NAV", Unit), 2);
}

class EditedSetTest : public UnitSettingsTest {
protected:
    void SetUp() override
    {
        UnitSettingsTest::SetUp();
        // Edited values that differ from the unit's block, so each stored column shows which side
        // it came from.
        WriteSettingsRow(*db, {kServedModel, EditedSerial},
                         {{"FIRMWAREREV", "ZZ"}, {"MAXDEPTH", 130}, {"EDT", 45}, {"DTR", 7}, {"TURNPSI", 2500},
                          {"RECEIVER", 1}, {"SYSTEMCLOCK", 1}, {"TID2", 7}});
        // Leg number comes first; the row numbered 0 is not one of the edited set's legs.
        ReplaceLegs(*db, {kServedModel, EditedSerial},
                    {{1, 10, 60, true, false}, {0, 20, 60, false, false}, {2, 30, 90, false, true},
                     {3, 40, 30, false, false}});
    }

    SettingsValues Row(qint32 serial) { return ReadSettingsRow(*db, {kServedModel, serial}).value_or(SettingsValues{}); }
};

TEST_F(EditedSetTest, TheEditedSetIsItsRowAndItsNumberedLegs)
{
    auto edited = ReadEditedSet(*db, kServedModel);
    ASSERT_TRUE(edited);
    EXPECT_EQ(ValueOf(edited->row, "DTR").ToLong(), 7);
    // Leg 0 is dropped and the rest come in leg order as heading, two alarm flags and CDT.
    EXPECT_EQ(edited->legs, (std::vector<DCNavLeg>{{10, true, false, 60}, {30, false, true, 90}, {40, false, false, 30}}));

    db->Execute("Delete from DC_NAV where DCSERIALNO = -1");
    edited = ReadEditedSet(*db, kServedModel);
    // An edited row with no legs still counts as a set.
    ASSERT_TRUE(edited) << "a set without legs can be written";
    EXPECT_TRUE(edited->legs.empty());

    db->Execute("Delete from DC_SETTINGS where DCSERIALNO = -1");
    EXPECT_FALSE(ReadEditedSet(*db, kServedModel));
}

TEST_F(EditedSetTest, AfterAWriteTheUnitsRowIsWhatAReadOfTheUnitStores)
{
    WriteSettingsRow(*db, {kServedModel, Unit}, {{"MAXDEPTH", 40}, {"FIRMWAREREV", "1A"}});
    ReplaceLegs(*db, {kServedModel, Unit}, LegRows(std::vector<DCNavLeg>(7, DCNavLeg{1, false, false, 5})));
    SetByte(0, 8);      // 40 ft
    // Low byte first: 0x05DC is 1500.
    SetByte(4, 0xDC);   // turn pressure 1500 psi: the unit kept its own
    SetByte(5, 0x05);
    // The byte 0x15 is stored as 15.
    SetByte(10, 0x15);  // DTR 15 minutes
    legs = {{90, true, false, 60}};
    const auto edited = ReadEditedSet(*db, kServedModel);
    ASSERT_TRUE(edited);
    StoreWrittenSettings(*db, kServedModel, Unit, edited->row, block, legs, "2B");

    const SettingsValues written = Row(Unit);
    // Block values win over the edited row: 40 from byte 0 rather than 130, plus turn pressure and
    // DTR from their bytes.
    EXPECT_EQ(ValueOf(written, "MAXDEPTH").ToLong(), 40);
    EXPECT_EQ(ValueOf(written, "TURNPSI").ToLong(), 1500);
    EXPECT_EQ(ValueOf(written, "DTR").ToLong(), 15);
    EXPECT_EQ(ValueOf(written, "RECEIVER").ToLong(), 0);   // the block has no place for it
    // Columns the block does not cover keep the edited row's values.
    EXPECT_EQ(ValueOf(written, "SYSTEMCLOCK").ToLong(), 1);
    EXPECT_EQ(ValueOf(written, "TID2").ToLong(), 7);
    // The revision comes from the argument, not from the edited row's "ZZ".
    EXPECT_EQ(ValueOf(written, "FIRMWAREREV").ToString(), "2B");
    EXPECT_EQ(DeviceLegs(ReadLegs(*db, {kServedModel, Unit})), legs);
    EXPECT_EQ(Count("DC_SETTINGS", Unit), 1);

    StoreUnitSettings(*db, kServedModel, Unit, block, legs, "2B");
    EXPECT_EQ(Row(Unit), written) << "a fresh read of the unit changes nothing";
    // The edited set keeps its own row and all four of its legs, including leg 0.
    EXPECT_EQ(ValueOf(Row(EditedSerial), "FIRMWAREREV").ToString(), "ZZ");
    EXPECT_EQ(Count("DC_NAV", EditedSerial), 4);
}

TEST_F(EditedSetTest, AFailedStoreAfterAWriteLeavesTheUnitAsItWas)
{
    WriteSettingsRow(*db, {kServedModel, Unit}, {{"MAXDEPTH", 130}});
    // A single old leg with heading 5; the new leg with heading 90 will fail to insert.
    ReplaceLegs(*db, {kServedModel, Unit}, LegRows({{5, false, false, 5}}));
    db->Execute("CREATE TRIGGER no_nav BEFORE INSERT ON DC_NAV WHEN NEW.HEADING = 90 "
                "BEGIN SELECT RAISE(ABORT, 'full'); END");
    const SettingsValues before = Row(Unit);
    EXPECT_THROW(StoreWrittenSettings(*db, kServedModel, Unit, ReadEditedSet(*db, kServedModel)->row, block,
                                      {{90, true, false, 60}}, "2B"),
                 db::DbError);
    EXPECT_EQ(Row(Unit), before);
    EXPECT_EQ(ReadLegs(*db, {kServedModel, Unit}).at(0).HEADING.ToLong(), 5);
}

} // namespace
} // namespace kvl::settings
