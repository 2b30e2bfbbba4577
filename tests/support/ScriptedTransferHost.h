#pragma once

#include "config/Progdata.h"
#include "transfer/TransferHost.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

// A workflow's host for tests: the device and the unit id answers are given in
// advance, and every call is recorded as a line ("choose write", "start Read:
// <status key>(<arguments>)", "end Read", "unit id 1234 -> ABCD").
class ScriptedTransferHost : public TransferHost {
public:
    std::optional<DeviceChoice> device = DeviceChoice{QStringLiteral("4660"), 0};
    QQueue<UnitIdAnswer> unitIdAnswers;
    QStringList calls;
    // The marks of the data each session started with.
    QList<QByteArray> sessionMarks;
    // Runs as a session starts, after it is recorded: a test changes the detector there.
    std::function<void(SessionKind)> onSessionStart;
    // Every progress told, in order.
    QList<TransferProgress> progress;

    std::optional<DeviceChoice> chooseDevice(bool writing) override {
        calls.append(writing ? QStringLiteral("choose write") : QStringLiteral("choose read"));
        return device;
    }
    UnitIdAnswer confirmUnitIdChange(const LanguageMessage& question) override {
        calls.append(
            QStringLiteral("unit id %1 -> %2").arg(question.arguments.value(0), question.arguments.value(1)));
        return unitIdAnswers.isEmpty() ? UnitIdAnswer::Cancel : unitIdAnswers.dequeue();
    }
    void sessionStarting(SessionKind kind, const LanguageMessage& status, const ProgData& data) override {
        calls.append(
            QStringLiteral("start %1: %2(%3)").arg(name(kind), status.key, status.arguments.join(u',')));
        sessionMarks.append(QByteArray(reinterpret_cast<const char*>(data.Marks), ProgData::ImageSize));
        if (onSessionStart)
            onSessionStart(kind);
    }
    void sessionEnded(SessionKind kind) override { calls.append(QStringLiteral("end ") + name(kind)); }
    void progressed(const TransferProgress& told) override { progress.append(told); }

    // The progress told as "K0/10", "W4/10"...: the phase's initial, done/planned.
    QStringList progressSteps() const {
        QStringList steps;
        for (const TransferProgress& p : progress)
            steps.append(
                QStringLiteral("%1%2/%3").arg(QLatin1Char("RKWV"[int(p.phase)])).arg(p.done).arg(p.planned));
        return steps;
    }

private:
    static QString name(SessionKind kind) {
        switch (kind) {
        case SessionKind::Read:
            return QStringLiteral("Read");
        case SessionKind::BackupRead:
            return QStringLiteral("BackupRead");
        case SessionKind::UnitIdCheck:
            return QStringLiteral("UnitIdCheck");
        case SessionKind::Write:
            return QStringLiteral("Write");
        case SessionKind::Verify:
            return QStringLiteral("Verify");
        }
        return QString();
    }
};
