// Listing the devices on the bus against the simulated radio: the default Mobile system,
// a split-site system with remote segments, an older bus listed through its network
// objects, and the bounds of the object tables.
#include "device/device_discovery.h"

#include <QFile>

#include "profile/errors.h"
#include "sim_fixture.h"

namespace {

using Dev = TRSdIFdDevDataAccIntrfce_cls;

// Tests device enumeration against the simulated radio through a fixture whose helpers list the
// bus, take names and collect the indexes of selected entries. Each scenario test lists the bus
// with SldEnumerateDevices and checks the descriptors. It then passes that list to
// SldSelectDefaults, SldHasDuplicateSelection, SldHasNamesake and SldTreeLayout. Journal counts
// show which library reads an enumeration made, so the journal is cleared after linking. Other
// tests build descriptors or raw object tables by hand to pin the type, image, default and buffer
// rules.
class DiscoveryTest : public SimTest {
  protected:
    QList<TIDevDesc_Type> enumerate() {
        QList<TIDevDesc_Type> devices;
        SldEnumerateDevices(devices);
        return devices;
    }
    static QList<QByteArray> names(const QList<TIDevDesc_Type>& devices) {
        QList<QByteArray> list;
        for (const TIDevDesc_Type& d : devices) list << d.deviceName;
        return list;
    }
    // Collects indexes rather than names because the split-site list holds two devices named JB
    // Unit and two named RF Unit.
    static QList<int> selected(const QList<TIDevDesc_Type>& devices) {
        QList<int> list;
        for (int i = 0; i < devices.size(); ++i)
            if (devices[i].selected) list << i;
        return list;
    }
};

TEST_F(DiscoveryTest, TheDefaultMobileSystem) {
    // Loads a copy from the fixture's folder instead of using loadAndLink; owner read and write is
    // set since QFile::copy keeps the source file's permissions.
    const QString path = env.file(QStringLiteral("default.json"));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(RUVO_TEST_DATA "/../../kelvane/scenarios/default.json"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(KlvReloadScenario(QFile::encodeName(path).constData()), 0);
    // The link is made by hand and the journal cleared after it, so the counts below cover the
    // enumeration alone.
    ASSERT_EQ(IFlCreateLink(0), 0);
    clearJournal();

    QList<TIDevDesc_Type> devices = enumerate();
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(journalCount("IFlGetIdentObjects"), 1);  // V2.20 on the cable: identity objects
    EXPECT_EQ(journalCount("IFlGetNOSObjects"), 0);

    const TIDevDesc_Type& jb = devices[0];
    EXPECT_EQ(jb.address, 0x3FE00001u);
    EXPECT_EQ(jb.segment, 0);
    EXPECT_EQ(jb.deviceType, kSldJunctionBox);
    EXPECT_EQ(jb.deviceName, "JB Unit");
    EXPECT_EQ(jb.productName, "Tessra Junction Box");
    EXPECT_EQ(jb.version, "V2.20");
    EXPECT_EQ(jb.serialNumber, "02-0001-0203-0405-06");
    EXPECT_EQ(SldDeviceImageIndex(jb), kSldImageJunctionBox);

    const TIDevDesc_Type& rf = devices[1];
    EXPECT_EQ(rf.address, 0x00200001u);
    EXPECT_EQ(rf.deviceType, kSldRfUnit);
    EXPECT_EQ(rf.deviceName, "RF Unit");
    EXPECT_EQ(rf.version, "V4.00");
    EXPECT_EQ(SldDeviceImageIndex(rf), kSldImageRf);

    // The remote interface, whose settings the System View opens.
    const TIDevDesc_Type& zeri = devices[2];
    EXPECT_EQ(zeri.address, 0x00C00001u);
    EXPECT_EQ(zeri.deviceType, kSldRemoteInterface);
    EXPECT_EQ(zeri.deviceName, "ZERI");
    EXPECT_EQ(SldDeviceImageIndex(zeri), kSldImageRemoteInterface);

    SldSelectDefaults(devices);
    // The junction box and the RF unit are chosen; the remote interface at index 2 is not.
    EXPECT_EQ(selected(devices), (QList<int>{0, 1}));
    EXPECT_FALSE(SldHasDuplicateSelection(devices));
    // The list view of the duplicate resolution has nothing to show.
    EXPECT_FALSE(SldHasNamesake(devices, 0));
    EXPECT_FALSE(SldHasNamesake(devices, 1));
    const TSldTreeLayout layout = SldTreeLayout(devices);
    EXPECT_EQ(layout.remoteNodes, 0);
    EXPECT_EQ(layout.nodeOfDevice, (QList<int>{0, 0, 0}));
}

TEST_F(DiscoveryTest, ASplitSiteSystem) {
    loadAndLink(QStringLiteral("split_site.json"));
    QList<TIDevDesc_Type> devices = enumerate();
    // Bus order is kept, so the segment 2 pair sits between the local pair and the local adaptors.
    EXPECT_EQ(names(devices),
              (QList<QByteArray>{"JB Unit", "RF Unit", "RF Unit", "JB Unit", "Modem Adaptor",
                                 "Fax i/f Adaptor", "ZERI", "Control Point", "Control Point 2"}));
    QList<int> segments, images;
    for (const TIDevDesc_Type& d : devices) {
        segments << d.segment;
        images << SldDeviceImageIndex(d);
    }
    EXPECT_EQ(segments, (QList<int>{0, 0, 2, 2, 0, 0, 0, 4, 3}));
    // These match the DeviceImages table: 2 for a junction box, 1 for an RF unit, 4 and 5 for the
    // adaptors, 3 for ZERI and 0 for the control points.
    EXPECT_EQ(images, (QList<int>{2, 1, 1, 2, 4, 5, 3, 0, 0}));
    EXPECT_EQ(devices[3].serialNumber, "02-0001-0203-0405-aa");
    EXPECT_EQ(devices[2].address, 0x00400001u);

    // The defaults: the junction box of the local segment, the first RF unit anywhere.
    SldSelectDefaults(devices);
    EXPECT_EQ(selected(devices), (QList<int>{0, 1}));
    EXPECT_FALSE(SldHasDuplicateSelection(devices));
    // A second selected device named RF Unit makes a duplicate.
    devices[2].selected = true;
    EXPECT_TRUE(SldHasDuplicateSelection(devices));

    QList<bool> namesakes;
    for (int i = 0; i < devices.size(); ++i) namesakes << SldHasNamesake(devices, i);
    // These flags are not plain name matches: Modem Adaptor and Fax i/f Adaptor appear once each
    // yet count as namesakes, while ZERI, also alone, does not.
    EXPECT_EQ(namesakes, (QList<bool>{true, true, true, true, true, true, false, true, true}));

    // Segment nodes: one for segment 2, one for segment 4 (3 lies within); the devices of
    // segments 3 and 4 belong to the second remote node.
    const TSldTreeLayout layout = SldTreeLayout(devices);
    EXPECT_EQ(layout.remoteNodes, 2);
    EXPECT_EQ(layout.nodeOfDevice, (QList<int>{0, 0, 1, 1, 0, 0, 0, 2, 2}));
}

TEST_F(DiscoveryTest, TheDefaultJunctionBoxMustBeLocal) {
    QList<TIDevDesc_Type> devices(3);
    devices[0].deviceName = "JB Unit";
    devices[0].segment = 2;
    devices[1].deviceName = "RF Unit";
    devices[1].segment = 3;
    devices[2].deviceName = "JB Unit";
    devices[2].selected = true;
    devices[2].segment = 2;
    SldSelectDefaults(devices);
    // The earlier selection is dropped, no junction box is chosen as none lies on segment 0, and
    // the RF unit on segment 3 is still taken.
    EXPECT_EQ(selected(devices), QList<int>{1});
}

TEST_F(DiscoveryTest, AnOlderBusListsItsNetworkObjectsOnTheLocalSegment) {
    loadAndLink(QStringLiteral("old_bus.json"));
    clearJournal();
    const QList<TIDevDesc_Type> devices = enumerate();
    EXPECT_EQ(journalCount("IFlGetNOSObjects"), 1);
    EXPECT_EQ(journalCount("IFlGetIdentObjects"), 0);
    ASSERT_EQ(devices.size(), 3);  // only the device objects among the lists and controls
    EXPECT_EQ(devices[0].address, 0x3FE00001u);
    EXPECT_EQ(devices[1].address, 0x00200001u);
    EXPECT_EQ(devices[2].address, 0x00400001u);
    // Entries from network objects get segment 0, as SldNetworkDeviceEntries shows further down,
    // so the tree has no remote node.
    for (const TIDevDesc_Type& d : devices) EXPECT_EQ(d.segment, 0);
    EXPECT_EQ(SldTreeLayout(devices).remoteNodes, 0);
}

TEST_F(DiscoveryTest, AnEmptyIdentityListGivesNoDevices) {
    loadAndLink(QStringLiteral("bus_answers_nothing.json"));
    clearJournal();
    EXPECT_TRUE(enumerate().isEmpty());
    // No serial number and product name read is made when nothing is listed.
    EXPECT_EQ(journalCount("IFdGetESNAndProdName"), 0);
    // A count of zero with a null buffer gives an empty list, not an error.
    EXPECT_TRUE(SldIdentityEntries(0, nullptr, kSldIdentBufferSize).isEmpty());
}

TEST_F(DiscoveryTest, ATypeTheDeviceDidNotReportIsUnknown) {
    loadAndLink(QStringLiteral("type_not_reported.json"));
    const QList<TIDevDesc_Type> devices = enumerate();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].deviceType, kSldJunctionBox);
    EXPECT_EQ(devices[1].deviceType, kSldUnknownDevice);
    EXPECT_EQ(SldDeviceImageIndex(devices[1]), kSldImageUnknown);
    // A character code outside the known types maps to unknown, while the number 3 passes through
    // unchanged.
    EXPECT_EQ(SldDeviceTypeOf('?'), kSldUnknownDevice);
    EXPECT_EQ(SldDeviceTypeOf(3), 3);
}

TEST_F(DiscoveryTest, MoreThanTenDevicesAskToPowerSomeOff) {
    loadAndLink(QStringLiteral("eleven_devices.json"));
    try {
        enumerate();
        // Reached only when enumeration returns normally.
        ADD_FAILURE() << "no error";
    } catch (const RuvoGeneralError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The count of processed devices exceedes 10. Please "
                                              "power off some devices and retry"));
    }
}

TEST_F(DiscoveryTest, AFailedReadRaisesOutOfTheEnumeration) {
    loadAndLink(QStringLiteral("split_site.json"));
    // With the link closed the reads fail, and the error leaves the enumeration instead of a
    // shorter list.
    IFlCloseConnection();
    EXPECT_THROW(enumerate(), RuvoGeneralError);
}

// The tables of found devices are bounded by their buffers: a count beyond them is an
// error, never a read past the end.
TEST_F(DiscoveryTest, CountsBeyondTheBuffersAreErrors) {
    quint8 ident[kSldIdentBufferBytes] = {};
    ident[0] = 0x3F;
    ident[1] = 0xE0;
    ident[3] = 0x01;
    ident[4] = 0xA0;  // segment 5
    struct IdentCase {
        quint16 count;
        bool fits;
    };
    // The buffer holds 64 entries, so 64 fits and 65 does not; the largest quint16 count is
    // refused as well.
    for (const IdentCase& c : {IdentCase{1, true}, IdentCase{64, true}, IdentCase{65, false},
                               IdentCase{0xFFFF, false}}) {
        SCOPED_TRACE(c.count);
        if (c.fits) {
            const QList<TSldObjectEntry> entries =
                SldIdentityEntries(c.count, ident, kSldIdentBufferSize);
            ASSERT_EQ(entries.size(), c.count);
            EXPECT_EQ(entries[0], (TSldObjectEntry{0x3FE00001u, 5}));
        } else {
            EXPECT_THROW(SldIdentityEntries(c.count, ident, kSldIdentBufferSize), RuvoGeneralError);
        }
    }

    std::vector<quint32> objects(kSldNetworkObjectCapacity, 0x00200015u);
    objects[0] = 0x3FE00001u;
    objects[1] = 0x3FE00013u;
    objects[2] = 0x00200001u;
    const QList<TSldObjectEntry> devices = SldNetworkDeviceEntries(
        kSldNetworkObjectCapacity, objects.data(), kSldNetworkObjectCapacity);
    // Two entries come back: 0x3FE00013 and every 0x00200015 filler are left out, and each kept
    // entry gets segment 0.
    EXPECT_EQ(devices, (QList<TSldObjectEntry>{{0x3FE00001u, 0}, {0x00200001u, 0}}));
    // A count one beyond the stated capacity is refused instead of read.
    EXPECT_THROW(SldNetworkDeviceEntries(kSldNetworkObjectCapacity + 1, objects.data(),
                                         kSldNetworkObjectCapacity),
                 RuvoGeneralError);
}

TEST_F(DiscoveryTest, RenamingCutsTheNameToWhatTheDeviceHolds) {
    loadAndLink(QStringLiteral("split_site.json"));
    struct Case {
        QByteArray name;
        QByteArray stored;
    };
    const QByteArray longName(40, 'n');
    for (const Case& c :
         {Case{"Mast RF", "Mast RF"}, Case{QByteArray(35, 'x'), QByteArray(35, 'x')},
          Case{longName, longName.left(35)}}) {
        // The setter returns what was stored; the new enumeration shows that the device at index
        // 2, address 0x00400001 here, reports the same name.
        EXPECT_EQ(SldSetDeviceName(0x00400001u, c.name), c.stored);
        const QList<TIDevDesc_Type> devices = enumerate();
        EXPECT_EQ(devices[2].deviceName, c.stored);
    }
    // One write per rename, the cut one included: a long name is shortened, not refused.
    EXPECT_EQ(journalCount("IFdSetPersonality"), 3);
}

TEST_F(DiscoveryTest, DeviceImages) {
    struct Case {
        quint8 type;
        QByteArray name;
        int image;
    };
    // Type 2 picks its image by name; type 3 gives 3 whatever the name; types 5 and 0 give 0, even
    // for RF Unit.
    for (const Case& c :
         {Case{1, "RF Unit", 1}, Case{2, "JB Unit", 2}, Case{2, "Modem Adaptor", 4},
          Case{2, "Fax i/f Adaptor", 5}, Case{3, "ZERI", 3}, Case{3, "Modem Adaptor", 3},
          Case{5, "Control Point", 0}, Case{0, "RF Unit", 0}}) {
        TIDevDesc_Type d;
        d.deviceType = c.type;
        d.deviceName = c.name;
        EXPECT_EQ(SldDeviceImageIndex(d), c.image) << c.name.constData();
    }
}

}  // namespace
