#pragma once

#include "params/ParamForm.h"
#include "params/ParamLists.h"
#include "params/ParamMap.h"

#include "config/Progdata.h"
#include "lang/Listini.h"

#include <QByteArray>
#include <QStringList>

// A language with the four lists, the units texts and the range message, and a
// form filled from it as the window fills its combo boxes.
struct CodecFixture {
    static constexpr char Language[] = "[COMMON]\n"
                                       "MESSAGE-ENTERED_VALUE_MUST_BE_BETWEEN_N_AND_N=between %0:s and %1:s\n"
                                       "TEXT-MINUTES=minutes\n"
                                       "TEXT-HOURS=hours\n"
                                       "TEXT-MINUTE=minute\n"
                                       "TEXT-HOUR=hour\n"
                                       "[YesNo]\n0=No\n1=Yes\n"
                                       "[ActiveModes]\n0=Passive\n1=Static\n2=Power save\n3=Door out\n"
                                       "[PulseCount]\n1=1 pulse\n2=2 pulses\n3=3 pulses\n4=4 pulses\n"
                                       "[AlarmTypes]\n0=None\n1=Alarm\n2=Call\n3=Assistance\n4=Technical\n";

    CodecFixture() {
        language.LoadFromBytes(QByteArray(Language));
        lists.FillAll(language);
        FillParamCombos(form, lists, language);
        form.setLanguage(&language);
        form.setMessageSink([this](Ctl, const QString& message) { messages.append(message); });
    }

    // A valid PIR image: every coded byte listed, every value in range, both bands
    // 868.2 MHz, radio protocol 1; bytes the map does not name hold 0xA5 so that
    // a test sees when one of them is touched.
    static QByteArray baseImage() {
        QByteArray image(ProgData::ImageSize, char(0xA5));
        quint8* p = reinterpret_cast<quint8*>(image.data());
        for (int offset = 0; offset <= 66; ++offset)
            p[offset] = 0;
        for (int offset = 112; offset <= 129; ++offset)
            p[offset] = 0;
        p[113] = 0xA5; // no parameter
        ParamMap::WriteU32(p, ParamMap::ConfigBandLow, 868212500);
        ParamMap::WriteU32(p, ParamMap::ConfigBandHigh, 868237500);
        ParamMap::WriteU32(p, ParamMap::AlarmBandLow, 868212500);
        ParamMap::WriteU32(p, ParamMap::AlarmBandHigh, 868237500);
        p[ParamMap::RadioProtocol] = 1;
        p[ParamMap::ShortLongTransmissions] = 0x33;
        for (int offset = ParamMap::AlarmTypeMovement; offset <= ParamMap::AlarmTypeTechnicalFailure;
             ++offset)
            p[offset] = 1;
        p[ParamMap::ActiveMode] = 1;
        p[ParamMap::PulseCount] = 2;
        p[ParamMap::PulseCountPresetDip5Off] = 2;
        p[ParamMap::PulseCountPresetDip5On] = 3;
        p[ParamMap::MotionTimeWindow] = 5;
        p[ParamMap::FirmwareVersion] = 0x10;
        p[ParamMap::ProductType] = ParamMap::ProductTypePir;
        return image;
    }

    // The current text of every control, to see that nothing changed.
    QStringList snapshot() const {
        QStringList state;
        for (const ControlState& c : form.controls())
            state.append(c.name + u'=' + c.currentText() + u'#' + QString::number(c.index) + u'/' +
                         QString::number(c.maxLength));
        return state;
    }

    ListIni language;
    ParamLists lists;
    ParamForm form;
    QStringList messages;
};

inline quint8* bytes(QByteArray& image) {
    return reinterpret_cast<quint8*>(image.data());
}
