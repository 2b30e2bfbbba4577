#pragma once

#include "KobClock.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <deque>

struct FileProblem;

// The communication trace of one transfer, kept in memory so that a technician can
// send it to support: the trace lines (KobTrace) with the milliseconds since the
// transfer started, the newest MaxLines of them, and what the transfer learnt of
// the KOB. A KOB that keeps sending rubbish would make the trace grow without end;
// the oldest lines go first, and the file says how many went.
class KobTraceLog {
public:
    // The trace keeps every frame and reply: a site run of a hundred detectors
    // writes some twenty thousand lines, which fit with room to spare.
    static constexpr int MaxLines = 100000;
    // The text (section FILE) that tells a read-only trace file.
    static constexpr char ReadOnlyKey[] = "REASON-READ_ONLY_TRACE_NOT_SAVED";
    struct Line {
        qint64 ms;
        QString text;
    };

    explicit KobTraceLog(int maxLines = MaxLines);

    // Forgets the previous transfer's trace and starts one at `startedAt`.
    void restart(const QDateTime& startedAt);
    void append(qint64 ms, const QString& text);

    // False until the first transfer started.
    bool hasStarted() const { return startedAt_.isValid(); }
    QDateTime startedAt() const { return startedAt_; }
    const std::deque<Line>& lines() const { return lines_; }
    qint64 droppedLines() const { return dropped_; }

    // The KOB's identification as it last gave it; empty when it gave none.
    QString identification;
    // The port the KOB was last opened at; empty when the driver has none to name.
    QString port;
    // What the transfer was ("Read of detector 4660", "Site write, 9 detectors"), as
    // its first part named it; empty when it never started one.
    QString transfer;

    // The file for support: a header naming `program` (its name and version), the
    // transfer, the KOB, its port and when the transfer started, then one line per
    // trace line.
    // Plain English like the trace lines themselves: it is read by the maker's
    // support, whatever language the technician's program speaks.
    QByteArray text(const QString& program) const;
    // Writes text() to `path` atomically: a failed write leaves an older file as it was.
    bool save(const QString& path, const QString& program, FileProblem* problem = nullptr) const;

private:
    int maxLines_;
    QDateTime startedAt_;
    std::deque<Line> lines_;
    qint64 dropped_ = 0;
};

// While it lives, every trace line and what the link learns of the KOB (NoteKob*)
// go to `log` as well, stamped with the time since the recording began on `clock`
// (the link's: a virtual clock in tests). Recordings nest: the newest one records
// until it ends, then the one before it records again.
class KobTraceRecording {
public:
    KobTraceRecording(KobTraceLog& log, KobClock& clock,
                      const QDateTime& startedAt = QDateTime::currentDateTime());
    ~KobTraceRecording();
    KobTraceRecording(const KobTraceRecording&) = delete;
    KobTraceRecording& operator=(const KobTraceRecording&) = delete;

    // The recording of this thread that takes the lines now; null when none does.
    static KobTraceRecording* current();
    void record(const QString& text);
    KobTraceLog& log() { return log_; }

private:
    KobTraceLog& log_;
    KobClock& clock_;
    qint64 startUs_;
    KobTraceRecording* previous_;
};

// What a transfer learns of the KOB besides its trace lines: its identification
// (the reply to "v") and the port it was opened at. Kept only while a recording runs.
void NoteKobIdentification(const QString& identification);
void NoteKobPort(const QString& port);
// What the transfer being recorded is; the first note of a recording names it.
void NoteKobTransfer(const QString& transfer);
