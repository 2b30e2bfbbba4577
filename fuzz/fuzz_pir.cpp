// Configuration files of 0 to 1024 bytes, loaded as the program loads .pir files,
// shown in the parameter form with the English lists and stored again:
// - the file layer reads the first 256 bytes of any file that has them;
// - an image of an unknown product type is refused by both converters untouched;
// - storing never changes a byte the parameter map does not name, nor a switch
//   preset;
// - an image the form can show exactly (one that has been through the form once)
//   comes back byte for byte, and reports what it reported the first time;
// - a form that showed another image before shows the same as a fresh one;
// - the band words of a listed band survive a store without edits.
#include "FuzzSupport.h"
#include "config/Progdata.h"
#include "files/FileAccess.h"
#include "lang/Listini.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"
#include "params/ParamMap.h"

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstring>

namespace {

using namespace ParamMap;
using Image = std::array<quint8, ProgData::ImageSize>;

struct Field {
    int offset;
    int width;
};

// Every byte the encoder may store, by its name in the parameter map.
constexpr Field kStored[] = {
    {ConfigBandLow, 4},
    {ConfigBandHigh, 4},
    {AlarmBandLow, 4},
    {AlarmBandHigh, 4},
    {UnitIdCode, 2},
    {RadioProtocol, 1},
    {RadioTxPower, 1},
    {ShortLongTransmissions, 1},
    {MaxBursts, 1},
    {TimeBetweenBursts, 1},
    {IgnoreAck, 1},
    {RadioTestInterval, 2},
    {MissingAckBeforeSleep, 1},
    {BatteryCheckInterval, 2},
    {LowBatteryThreshold, 1},
    {EmptyBatteryThreshold, 1},
    {PirDisableBatteryThreshold, 1},
    {AlarmTypeMovement, AlarmTypeTechnicalFailure - AlarmTypeMovement + 1},
    {ActiveMode, 1},
    {StaticPowerSaveTime, 2},
    {InactivityTime, 2},
    {PulseCount, 1},
    {LedAfterAlarm, 1},
    {LedAfterMovement, 1},
    {DoorOutPassageTime, 2},
    {ExitCloseDoorTime, 1},
    {MotionTimeWindow, 1},
    {DisableOffMode, 1},
    {EquipmentType, 1},
    {ExternalTransmitter, 1},
    {AlarmDelay, 1},
    {MovementTimeFrame, 1},
    {DipSwitch, 1},
    {FirmwareType, 1},
    {FirmwareVersion, 1},
    {ReleaseCandidate, 1},
    {ProductionYear, 1},
    {ProductionMonth, 1},
    {ProductionDay, 1},
    {SerialByte2, 1},
    {SerialByte3, 1},
    {ProductType, 1},
    {SerialTopByte, 1},
    {SerialByte4, 1},
    {SerialByte5, 1},
    {RadioXtalError, 2},
    {WatchdogReset, 2},
};

// The values the switches select; the detector's own, never stored by the program.
constexpr Field kSwitchPresets[] = {
    {StaticPowerSaveTimePreset, 2},       {PulseCountPresetDip5Off, 1},        {PulseCountPresetDip5On, 1},
    {DoorOutPassageTimePresetDip4Off, 1}, {DoorOutPassageTimePresetDip4On, 2}, {ExitCloseDoorTimePreset, 1},
    {MotionTimeWindowPreset, 1},          {AlarmDelayPresetDip8Off, 1},        {MovementTimeFramePreset, 1},
};

enum class ByteRole { Free, Stored, Preset };

std::array<ByteRole, ProgData::ImageSize> byteRoles() {
    std::array<ByteRole, ProgData::ImageSize> roles{};
    const auto mark = [&roles](const Field& f, ByteRole role) {
        for (int i = f.offset; i < f.offset + f.width; ++i) {
            if (roles[size_t(i)] != ByteRole::Free)
                fuzzFailure("the fuzzer's byte tables overlap", QString::number(i));
            roles[size_t(i)] = role;
        }
    };
    for (const Field& f : kStored)
        mark(f, ByteRole::Stored);
    for (const Field& f : kSwitchPresets)
        mark(f, ByteRole::Preset);
    return roles;
}

struct Context {
    ListIni english;
    ParamLists lists;
    std::array<ByteRole, ProgData::ImageSize> roles = byteRoles();
    QTemporaryDir folder;
    QString path;

    Context() {
        require(english.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang")),
                "the English language file loads");
        lists.FillAll(english);
        require(!lists.YesNoItems.isEmpty() && !lists.AlarmTypeItems.isEmpty(),
                "the English language file gives the lists");
        require(folder.isValid(), "a temporary folder for the files");
        path = folder.filePath(QStringLiteral("fuzz.pir"));
    }
};

Context& context() {
    static Context c;
    return c;
}

// A form as the window has it before anything is shown: the lists in the boxes.
struct Form {
    ParamForm form;

    Form() {
        form.setLanguage(&context().english);
        // The range messages are worded as the window words them, and dropped.
        form.setMessageSink([](Ctl, const QString&) {});
        FillParamCombos(form, context().lists, context().english);
    }
    // As the window loads a file: decode, then the active-mode handlers.
    int show(const Image& image) {
        const int result = ShowImageInForm(image.data(), form, context().lists);
        // Covers the message the window would show for the result.
        ConversionReport(result, image.data(), Conversion::Decoding);
        return result;
    }
    Image store(const Image& into, int& result) const {
        Image out = into;
        result = ConvertFormToMemory(out.data(), form, context().lists);
        ConversionReport(result, out.data(), Conversion::Encoding);
        return out;
    }
};

QString describe(const ControlState& c) {
    return QStringLiteral("%1 text '%2' index %3 items %4 max %5 enabled %6 colour %7")
        .arg(c.name, c.text)
        .arg(c.index)
        .arg(c.items.size())
        .arg(c.maxLength)
        .arg(c.enabled)
        .arg(int(c.colour));
}

bool sameState(const ParamForm& a, const ParamForm& b, QString& difference) {
    for (qsizetype i = 0; i < a.controls().size(); ++i) {
        const ControlState& x = a.controls().at(i);
        const ControlState& y = b.controls().at(i);
        if (x.text != y.text || x.index != y.index || x.items != y.items || x.maxLength != y.maxLength ||
            x.enabled != y.enabled || x.colour != y.colour) {
            difference = describe(x) + QStringLiteral(" / ") + describe(y);
            return false;
        }
    }
    return true;
}

QString byteDifference(const char* what, int offset, quint8 before, quint8 after) {
    return QStringLiteral("%1: byte %2 was %3, is %4")
        .arg(QLatin1String(what))
        .arg(offset)
        .arg(before)
        .arg(after);
}

// Writes the bytes as a file and reads it as the program opens configurations.
bool loadAsFile(const quint8* data, size_t size, Image& image) {
    const QString& path = context().path;
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the temporary file can be written");
        require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
                "the temporary file takes every byte");
    }
    require(QueryFileSize(path) == size, "the file size is the number of bytes written");
    image.fill(0xA5);
    const bool loaded = ProgData::ReadConfigFile(path, image.data());
    require(loaded == (size >= size_t(ProgData::ImageSize)), "a file loads when it holds 256 bytes",
            [size] { return QString::number(size); });
    if (loaded)
        require(std::memcmp(image.data(), data, ProgData::ImageSize) == 0,
                "the image is the file's first 256 bytes");
    return loaded;
}

void checkUntouched(const Image& before, const Image& after, const char* when) {
    const auto& roles = context().roles;
    for (int i = 0; i < ProgData::ImageSize; ++i) {
        if (roles[size_t(i)] == ByteRole::Stored)
            continue;
        require(after[size_t(i)] == before[size_t(i)],
                roles[size_t(i)] == ByteRole::Preset ? "storing never changes a switch preset"
                                                     : "storing never changes a byte the map does not name",
                [&] { return byteDifference(when, i, before[size_t(i)], after[size_t(i)]); });
    }
}

// A store without edits keeps the band words as they were stored, whichever pair
// of the table they use, and also words the table does not know (shown as the
// band they decode to); words no band is shown for are not stored at all.
void checkBandWords(const Image& before, const Image& after) {
    for (const int offset : {int(ConfigBandLow), int(AlarmBandLow)}) {
        for (int i = offset; i < offset + 8; ++i)
            require(after[size_t(i)] == before[size_t(i)], "band words: a store without edits keeps them",
                    [&] { return byteDifference("first store", i, before[size_t(i)], after[size_t(i)]); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const quint8* data, size_t size) {
    if (size > 1024)
        return -1;
    Image image;
    if (!loadAsFile(data, size, image))
        return 0;

    Form first;
    const int shown = first.show(image);
    int stored = 0;
    const Image once = first.store(image, stored);

    if (shown == ConvertInvalidProductType) {
        require(stored == ConvertInvalidProductType, "an unknown product type is refused by both converters");
        require(once == image, "an image of an unknown product type is left as it is");
        QString difference;
        require(sameState(first.form, Form().form, difference), "an unknown product type touches no control",
                [&] { return difference; });
        return 0;
    }
    checkUntouched(image, once, "first store");

    checkBandWords(image, once);

    // What the form showed, stored: shown again, it gives back every byte.
    Form second;
    const int shownAgain = second.show(once);
    require(shownAgain == shown, "a stored image is reported as the first time",
            [&] { return QStringLiteral("%1, then %2").arg(shown).arg(shownAgain); });
    int storedAgain = 0;
    const Image twice = second.store(once, storedAgain);
    checkUntouched(once, twice, "second store");
    for (int i = 0; i < ProgData::ImageSize; ++i)
        require(twice[size_t(i)] == once[size_t(i)], "an image the form can show comes back byte for byte",
                [&] { return byteDifference("second store", i, once[size_t(i)], twice[size_t(i)]); });
    require(storedAgain == stored, "storing it again reports as the first time",
            [&] { return QStringLiteral("%1, then %2").arg(stored).arg(storedAgain); });

    // The window keeps one form for every file it opens.
    first.show(once);
    QString difference;
    require(sameState(first.form, second.form, difference),
            "a form that showed another image shows the same as a fresh one", [&] { return difference; });
    return 0;
}
